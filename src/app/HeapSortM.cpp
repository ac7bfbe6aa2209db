#include "app/HeapSortM.h"

#include <QIcon>
#include <cstdint>
#include <span>
#include <vector>

#include "app/FormDescription.h"
#include "engine/Myheapsort.h"
#include "vcl/Application.h"

TForm2* Form2 = nullptr;

// The window icon, from the resources linked into the program. Outside any namespace, as
// Q_INIT_RESOURCE requires.
static QIcon ProgramIcon() {
  Q_INIT_RESOURCE(resources);
  return QIcon(QStringLiteral(":/heapsort-demo.png"));
}

namespace {

// The panel that shows sort progress.
constexpr int ProgressPanel = 2;

// Bytes of one element, as the engine takes it.
template <class T>
constexpr int ItemSize = static_cast<int>(sizeof(T));

void Place(TControl* control, const form2::Bounds& bounds) {
  control->SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
}

TButton* CreateButton(TForm2* form, const form2::ButtonDescription& description,
                      void (TForm2::*onClick)(TObject*)) {
  auto* button = new TButton(form);  // owned by the form
  Place(button, description.bounds);
  button->SetCaption(description.caption);
  button->SetTabOrder(description.tabOrder);
  button->SetOnClick([form, onClick](TObject* sender) { (form->*onClick)(sender); });
  return button;
}

template <class Editor>
Editor* CreateEditor(TForm2* form, const form2::EditDescription& description) {
  auto* editor = new Editor(form);  // owned by the form
  Place(editor, description.bounds);
  editor->SetTabOrder(description.tabOrder);
  editor->SetWordWrap(false);
  editor->Lines()->SetText(description.lines);
  return editor;
}

TStatusBar* CreateStatusBar(TForm2* form) {
  auto* bar = new TStatusBar(form);  // owned by the form
  Place(bar, form2::StatusBar1);
  for (int width : form2::StatusPanelWidths) bar->Panels()->Add(width);
  return bar;
}

// Each line of lines parsed as a number, converted to T with wrap-around.
template <class T>
std::vector<T> ReadNumbers(const TStrings& lines, int count) {
  std::vector<T> values(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    values[static_cast<size_t>(i)] = static_cast<T>(ParseNumber(AnsiString(lines.Strings(i))));
  }
  return values;
}

// Replaces the memo's lines with the values formatted by format, in one edit of the memo.
template <class T>
void ShowNumbers(std::span<const T> values, const char* format) {
  TStringList formatted;
  for (T value : values) formatted.Add(UnicodeString::Format(format, value));
  Form2->Memo1->Lines()->SetText(formatted.Text());  // replaces every line
}

// Reads the memo's lines as numbers of type T, sorts them under compare with progress in the
// status bar, and writes them back with show.
template <class T>
void SortMemoNumbers(TForm2* form, THeapSortCompare compare, void (*show)(T*, int)) {
  TStrings* lines = form->Memo1->Lines();
  const int count = lines->Count();
  if (count <= 0) return;
  std::vector<T> values = ReadNumbers<T>(*lines, count);
  TStatusPanel* panel = form->StatusBar1->Panels()->Items(ProgressPanel);
  HeapSortArray(values.data(), ItemSize<T>, count, compare, panel);
  lines->Clear();
  show(values.data(), count);
}

}  // namespace

TForm2::TForm2(TComponent* Owner) : TForm(Owner) {
  SetCaption(form2::Caption);
  SetClientSize(form2::ClientWidth, form2::ClientHeight);
  SetFont(form2::Font);
  SetPosition(TPosition::ScreenCenter);
  SetIcon(ProgramIcon());

  Button1 = CreateButton(this, form2::Button1, &TForm2::Button1Click);
  Button2 = CreateButton(this, form2::Button2, &TForm2::Button2Click);
  Button3 = CreateButton(this, form2::Button3, &TForm2::Button3Click);
  StatusBar1 = CreateStatusBar(this);
  Memo1 = CreateEditor<TMemo>(this, form2::Memo1);
  RichEdit1 = CreateEditor<TRichEdit>(this, form2::RichEdit1);
  RichEdit1->SetFont(form2::RichEdit1Font);
}

void TForm2::Button1Click(TObject*) {
  SortMemoNumbers<int>(this, IntCompare, ShowInts);
}

void TForm2::Button2Click(TObject*) {
  SortMemoNumbers<short>(this, ShortCompare, ShowShorts);
}

void TForm2::Button3Click(TObject*) {
  if (RichEdit1->Lines()->Count() == 0) return;
  TStringList list;
  list.SetText(RichEdit1->Lines()->Text());
  TStatusPanel* panel = StatusBar1->Panels()->Items(ProgressPanel);
  HeapSortList(&list, StringsCompare, panel);
  RichEdit1->Lines()->SetText(list.Text());
}

// Element j against element i: the default's descending order turned round.
int IntCompare(const void* data, int itemSize, int i, int j) {
  return DefaultCompareInt(data, itemSize, j, i);
}

int ShortCompare(const void* data, int itemSize, int i, int j) {
  return DefaultCompareShort(data, itemSize, i, j);
}

int StringsCompare(TStringList* list, int i, int j) {
  return DefaultCompareStrings(list, i, j);
}

void ShowInts(int* values, int count) {
  ShowNumbers(std::span<const int>(values, static_cast<size_t>(count)), "%i");
}

void ShowShorts(short* values, int count) {
  ShowNumbers(std::span<const short>(values, static_cast<size_t>(count)), "%hd");
}

int ParseNumber(const AnsiString& text) {
  const char* c = text.c_str();  // the next character to read
  while (*c == ' ' || (*c >= '\t' && *c <= '\r')) ++c;
  const bool negative = *c == '-';
  if (*c == '-' || *c == '+') ++c;
  std::uint32_t value = 0;  // unsigned: wrap-around is defined
  for (; *c >= '0' && *c <= '9'; ++c) value = value * 10u + static_cast<std::uint32_t>(*c - '0');
  if (negative) value = 0u - value;
  return static_cast<int>(value);  // two's complement since C++20
}
