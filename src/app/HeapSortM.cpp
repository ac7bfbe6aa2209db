// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HeapSortM.h"

#include <QIcon>
#include <chrono>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "app/FormDescription.h"
#include "app/FormParts.h"
#include "app/NumberText.h"
#include "app/PanelTexts.h"
#include "engine/Myheapsort.h"
#include "vcl/BesideWindow.h"
#include "vcl/Busy.h"
#include "vcl/Exception.h"
#include "vcl/text/StringList.h"

TForm2* Form2 = nullptr;

// The window icon, from the resources linked into the program. Outside any namespace, as
// Q_INIT_RESOURCE requires.
static QIcon ProgramIcon() {
  Q_INIT_RESOURCE(resources);
  return QIcon(QStringLiteral(":/heapsort-demo.png"));
}

namespace {

// The panels that show how many lines the last command sorted, how long it took, and the progress
// of a sort.
constexpr int LinesPanel = 0;
constexpr int TimePanel = 1;
constexpr int ProgressPanel = 2;

// Bytes of one element, as the engine takes it.
template <class T>
constexpr int ItemSize = static_cast<int>(sizeof(T));

// Runs the read-out of a text of bytes bytes, pure data work: when the text is long enough for
// the window to notice, beside the window, which goes on answering meanwhile while user input
// waits, and on two threads (onTwoThreads); otherwise here, on one (onOneThread).
template <class OneThread, class TwoThreads>
void ReadOut(const TCustomMemo& editor, std::size_t bytes, OneThread onOneThread,
             TwoThreads onTwoThreads) {
  if (IsLongWork(bytes, editor.LongTextBytes())) {
    AwaitBesideWindow(onTwoThreads);
  } else {
    onOneThread();
  }
}

// Each of the count lines of the memo parsed as a number, converted to T with wrap-around. Reads
// the memo's bytes in place.
template <class T>
std::vector<T> ReadNumbers(const TCustomMemo& memo, int count) {
  std::vector<T> values;
  values.reserve(static_cast<size_t>(count));
  const std::string_view text = memo.Utf8Text();
  ReadOut(
      memo, text.size(), [&values, text] { AppendNumbers(text, values); },
      [&values, text] { AppendNumbersOnTwoThreads(text, values); });
  return values;
}

// Replaces the memo's lines with the values, in one edit of the memo, formatted piece by piece.
template <class T>
void ShowNumbers(TMemo* memo, std::span<const T> values) {
  std::size_t size = 0;  // a pass over every value: beside the window for many of them
  const auto count = [&size, values] { size = NumberLinesSize(values); };
  if (IsLongWork(values.size_bytes(), memo->LongTextBytes())) {
    AwaitBesideWindow(count);
  } else {
    count();
  }
  memo->SetUtf8Lines(size, [values, pieceBytes = memo->PieceBytes()](const auto& put) {
    PutNumberLines(values, pieceBytes, put);  // as printf's %i and %hd write them
  });
}

[[noreturn]] void RaiseOutOfMemory(int count) {
  throw Exception(UnicodeString::Format("Not enough memory to sort %d lines", count));
}

// Runs command, the sort of the count lines of editor, with editor read-only to the user until
// the outermost command on it ends: what the user typed meanwhile would be lost when the result
// is written. A command for which memory runs out raises "Not enough memory to sort N lines";
// the engine fails only for want of memory, since the commands' comparators never raise. Once
// the command has written its result, the first two status panels say how many lines it sorted
// and how long it took.
template <class Command>
void RunSortCommand(TForm2* form, TCustomMemo* editor, int count, Command command) {
  const auto start = std::chrono::steady_clock::now();
  const TBusy busy(*editor);
  TStatusPanels* panels = form->StatusBar1->Panels();
  panels->Items(LinesPanel)->SetText(UnicodeString());
  panels->Items(TimePanel)->SetText(UnicodeString());
  try {
    if (!command()) RaiseOutOfMemory(count);
  } catch (const std::bad_alloc&) {
    RaiseOutOfMemory(count);
  }
  panels->Items(LinesPanel)->SetText(LinesText(count));
  panels->Items(TimePanel)->SetText(SecondsText(std::chrono::steady_clock::now() - start));
}

// Reads the memo's lines as numbers of type T, sorts them under compare with progress in the
// status bar, and writes them back with show. Until the write succeeds the memo keeps its text;
// every failure is raised.
template <class T>
void SortMemoNumbers(TForm2* form, THeapSortCompare compare, void (*show)(T*, int)) {
  TMemo* memo = form->Memo1;
  const int lines = memo->Lines()->Count();
  if (lines <= 0) return;
  RunSortCommand(form, memo, lines, [&] {
    std::vector<T> values = ReadNumbers<T>(*memo, lines);
    const int count = static_cast<int>(values.size());
    TStatusPanel* panel = form->StatusBar1->Panels()->Items(ProgressPanel);
    if (HeapSortArray(values.data(), ItemSize<T>, count, compare, panel) == 0) return false;
    show(values.data(), count);
    return true;
  });
}

}  // namespace

TForm2::TForm2(TComponent* Owner) : TForm(Owner) {
  SetCaption(form2::Caption);
  SetClientSize(form2::ClientWidth, form2::ClientHeight);
  SetFont(form2::Font);
  SetPosition(TPosition::ScreenCenter);
  SetIcon(ProgramIcon());

  Button1 = CreateButton(this, form2::Button1, [this](TObject* sender) { Button1Click(sender); });
  Button2 = CreateButton(this, form2::Button2, [this](TObject* sender) { Button2Click(sender); });
  Button3 = CreateButton(this, form2::Button3, [this](TObject* sender) { Button3Click(sender); });
  StatusBar1 = CreateStatusBar(this, form2::StatusBar1);
  Memo1 = CreateEditor<TMemo>(this, form2::Memo1);
  RichEdit1 = CreateEditor<TRichEdit>(this, form2::RichEdit1);
  RichEdit1->SetFont(form2::RichEdit1Font);
  KeepControlsApart(form2::SmallestEditorExtent);
}

void TForm2::Button1Click(TObject*) {
  SortMemoNumbers<int>(this, IntCompare, ShowInts);
}

void TForm2::Button2Click(TObject*) {
  SortMemoNumbers<short>(this, ShortCompare, ShowShorts);
}

void TForm2::Button3Click(TObject*) {
  const int lines = RichEdit1->Lines()->Count();
  if (lines == 0) return;
  RunSortCommand(this, RichEdit1, lines, [this] {
    // The rich edit's bytes, copied once into a list that orders them as their UTF-16 texts:
    // neither way does the text pass through UTF-16.
    TStringList list;
    const std::string_view text = RichEdit1->Utf8Text();
    ReadOut(
        *RichEdit1, text.size(), [&list, text] { list.SetUtf8Text(text); },
        [&list, text] { list.SetUtf8TextOnTwoThreads(text); });
    TStatusPanel* panel = StatusBar1->Panels()->Items(ProgressPanel);
    if (HeapSortList(&list, StringsCompare, panel) == 0) return false;
    RichEdit1->Lines()->Assign(list);  // each line with exactly the bytes it came with
    return true;
  });
}

void ShowInts(int* values, int count) {
  ShowNumbers(Form2->Memo1, std::span<const int>(values, static_cast<size_t>(count)));
}

void ShowShorts(short* values, int count) {
  ShowNumbers(Form2->Memo1, std::span<const short>(values, static_cast<size_t>(count)));
}
