// SPDX-License-Identifier: GPL-3.0-or-later
// Failures outside the commands: an exception that leaves the handling of any event, and pastes
// and copies for which memory runs out.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <functional>
#include <new>
#include <string>
#include <utility>

#include "support/AllocationFailure.h"
#include "support/CaseName.h"
#include "support/MessagePumpProbe.h"
#include "window/ExpectedLeaks.h"
#include "window/WindowFixture.h"

namespace {

// Raises from the handling of the first event of one type that reaches the watched object.
class RaiseOnEvent : public QObject {
 public:
  RaiseOnEvent(QObject* watched, QEvent::Type type) : type_(type) {
    watched->installEventFilter(this);
  }
  bool Raised() const { return raised_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != type_ || raised_) return false;
    raised_ = true;
    throw std::bad_alloc();
  }

 private:
  QEvent::Type type_;
  bool raised_ = false;
};

struct EventCase {
  const char* name;
  QEvent::Type type;
  std::function<void(TForm2&)> deliver;  // makes an event of that type reach the memo
};

class AnyEventFailure : public WindowFixture, public testing::WithParamInterface<EventCase> {};

// One report per failed event, and the loop goes on: the memo takes the next keys.
TEST_P(AnyEventFailure, IsReportedOnceAndMessageProcessingGoesOn) {
  RaiseOnEvent raise(form_->Memo1->Widget(), GetParam().type);
  ExpectQtKeyDeliveryToKeep(form_->Memo1->Widget());
  GetParam().deliver(*form_);
  QCoreApplication::processEvents();
  ASSERT_TRUE(raise.Raised());
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_EQ(Application->HandlerDepth(), 0);

  form_->Memo1->SetText(u"");
  QTest::keyClicks(form_->Memo1->Widget(), QStringLiteral("42"));
  EXPECT_EQ(form_->Memo1->Text(), UnicodeString(u"42"));
  EXPECT_EQ(reports_.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AnyEventFailure,
    testing::Values(
        EventCase{"Key", QEvent::KeyPress,
                  [](TForm2& form) { QTest::keyClick(form.Memo1->Widget(), Qt::Key_A); }},
        EventCase{"Paint", QEvent::Paint, [](TForm2& form) { form.Memo1->Widget()->repaint(); }},
        EventCase{"Timer", QEvent::Timer,
                  [](TForm2& form) {
                    QObject* memo = form.Memo1->Widget();
                    const int timer = memo->startTimer(0);
                    QTest::qWait(20);
                    memo->killTimer(timer);
                  }},
        // Dispatched inside a running sort's progress reports: the sort goes on and ends.
        EventCase{"KeyDuringASort", QEvent::KeyPress,
                  [](TForm2& form) {
                    TStringList numbers;
                    for (int k = 0; k < 3000; ++k) numbers.Add(UnicodeString::Format("%d", -k));
                    form.Memo1->Lines()->SetText(numbers.Text());
                    bool pressed = false;
                    MessagePumpProbe probe(nullptr, [&] {
                      if (!std::exchange(pressed, true))
                        QTest::keyClick(form.Memo1->Widget(), Qt::Key_A);
                    });
                    QTest::mouseClick(form.Button1->Widget(), Qt::LeftButton);
                    EXPECT_TRUE(pressed);
                    EXPECT_EQ(form.Memo1->Lines()->Strings(0), UnicodeString(u"-2999"));
                    EXPECT_FALSE(form.Memo1->Busy());
                  }}),
    CaseName());

using FailingEdits = WindowFixture;

// Large enough to leave out Qt's own small bookkeeping, small enough to take each buffer of the
// editor's text and its line index.
constexpr std::size_t LargeAllocation = 16 * 1024;

std::string ManyLines(int count, const char* word) {
  std::string text;
  for (int k = 0; k < count; ++k) text += word + std::to_string(k * 7 % 1000) + '\n';
  return text;
}

// Pastes into the editor, with the nth large allocation from the paste on failing; tells whether
// it failed.
using FailingPaste = std::function<bool(QWidget* editor, int nth)>;

bool PasteByKey(QWidget* editor, int nth) {
  AllocationFailure failure(nth, LargeAllocation);
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  return failure.Fired();
}

// From the editor's context menu, opened from the keyboard, as a user of a screen reader would.
bool PasteFromTheMenu(QWidget* editor, int nth) {
  QContextMenuEvent open(QContextMenuEvent::Keyboard, QPoint(10, 10),
                         editor->mapToGlobal(QPoint(10, 10)));
  QCoreApplication::sendEvent(editor, &open);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu == nullptr) {
    ADD_FAILURE() << "no context menu";
    return false;
  }
  bool fired = false;
  bool chosen = false;
  for (QAction* action : menu->actions()) {
    if (!action->text().contains(QStringLiteral("Paste"))) continue;
    chosen = true;
    menu->setActiveAction(action);
    ExpectQtKeyDeliveryToKeep(menu);  // and the action, which the menu's delivery holds likewise
    ExpectQtKeyDeliveryToKeep(action);
    AllocationFailure failure(nth, LargeAllocation);
    QTest::keyClick(menu, Qt::Key_Return);
    fired = failure.Fired();
    break;
  }
  if (menu->isVisible()) menu->close();
  EXPECT_TRUE(chosen) << "no Paste in the context menu";
  return fired;
}

struct PasteCase {
  const char* name;
  FailingPaste paste;
};

class FailingPastes : public WindowFixture, public testing::WithParamInterface<PasteCase> {};

// What a paste of units UTF-16 code units that runs out of memory tells the user: the memory its
// UTF-8 takes at most, three bytes a unit, in whole megabytes rounded up.
std::u16string ShortOfMemory(std::size_t units) {
  constexpr std::size_t Megabyte = 1000 * 1000;
  const std::string megabytes = std::to_string((units * 3 + Megabyte - 1) / Megabyte);
  return u"Nothing was pasted: there is not enough memory to paste " +
         std::u16string(megabytes.begin(), megabytes.end()) + u" MB.";
}

// Ctrl+A, then a paste with each large allocation of the paste failing in turn: the text stays
// exactly as it was with one report, which says how much memory the paste needs, or becomes the
// pasted text with none; the editor stays writable.
TEST_P(FailingPastes, OverEverythingLeaveTheOldTextOrThePastedOne) {
  const std::string old = ManyLines(20000, "old ");
  const std::string pasted = ManyLines(30000, "pasted ");
  const UnicodeString shortOfMemory(ShortOfMemory(pasted.size()));
  QApplication::clipboard()->setText(QString::fromStdString(pasted));
  QWidget* richEdit = form_->RichEdit1->Widget();
  ExpectQtKeyDeliveryToKeep(richEdit);
  int nth = 1;
  for (;; ++nth) {
    form_->RichEdit1->SetUtf8Lines(old);
    reports_.clear();
    QTest::keyClick(richEdit, Qt::Key_A, Qt::ControlModifier);
    const bool fired = GetParam().paste(richEdit, nth);
    const std::string_view text = form_->RichEdit1->Utf8Text();
    if (!fired) {
      EXPECT_EQ(text, pasted);
      break;
    }
    if (reports_.empty()) {
      EXPECT_TRUE(text == pasted) << "allocation " << nth << " failed, unreported";
    } else {
      EXPECT_EQ(reports_.size(), 1u) << "allocation " << nth;
      EXPECT_TRUE(reports_[0].message == shortOfMemory)
          << "allocation " << nth << ": " << reports_[0].message.ToQString().toStdString();
      EXPECT_TRUE(text == old) << "allocation " << nth << ": " << text.size() << " bytes left";
    }
    ASSERT_FALSE(form_->RichEdit1->Busy());
    QTest::keyClick(richEdit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(richEdit, QStringLiteral("x"));
    EXPECT_EQ(form_->RichEdit1->Utf8Text().back(), 'x') << "allocation " << nth << ": no typing";
  }
  EXPECT_GT(nth, 3) << "too few large allocations: the test no longer reaches them";
}

INSTANTIATE_TEST_SUITE_P(Ways, FailingPastes,
                         testing::Values(PasteCase{"CtrlV", PasteByKey},
                                         PasteCase{"ContextMenu", PasteFromTheMenu}),
                         CaseName());

// Ctrl+A, Ctrl+C with each large allocation of the copy failing in turn: the clipboard keeps what
// it held, or holds the whole selection.
TEST_F(FailingEdits, ACopyLeavesTheClipboardAsItWasOrHoldingTheWholeSelection) {
  const std::string text = ManyLines(30000, "line ");
  form_->Memo1->SetUtf8Lines(text);
  QWidget* memo = form_->Memo1->Widget();
  ExpectQtKeyDeliveryToKeep(memo);
  QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
  int nth = 1;
  for (;; ++nth) {
    QApplication::clipboard()->setText(QStringLiteral("before"));
    reports_.clear();
    bool fired;
    {
      AllocationFailure failure(nth, LargeAllocation);
      QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
      fired = failure.Fired();
    }
    const QString held = QApplication::clipboard()->text();
    EXPECT_TRUE(held == QStringLiteral("before") || held.toStdString() == text)
        << "allocation " << nth << ": " << held.size() << " characters";
    EXPECT_EQ(form_->Memo1->Utf8Text(), text);
    if (!fired) break;
    EXPECT_EQ(reports_.size(), held == QStringLiteral("before") ? 1u : 0u) << "allocation " << nth;
  }
  EXPECT_GT(nth, 1) << "no large allocation: the test no longer reaches them";
}

}  // namespace
