// SPDX-License-Identifier: GPL-3.0-or-later
// The editors with texts long enough to be read and written beside the window (the length at
// which they are is lowered here): the window answers meanwhile while user input waits, the result
// and its one step of undo are what they are for short texts, and a failure leaves the old text.
// Also what a paste does at any length.
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <atomic>
#include <chrono>
#include <new>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/CaseName.h"
#include "support/MessagePumpProbe.h"
#include "support/QueuedClick.h"
#include "window/CommandFixture.h"
#include "window/ExpectedLeaks.h"

namespace {

using LongTexts = WindowFixture;

constexpr std::size_t TinySlice = 4;  // bytes: every text of the tests counts as long
constexpr std::size_t WholeSlice = std::size_t{1} << 30;  // every text of the tests counts as short

// Waits, on the worker that writes a text, until the window has processed its events count
// times; false when it never did.
bool WaitForPasses(const std::atomic<int>& passes, int count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (passes.load() < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void ProcessQueuedInput() {
  while (QWindowSystemInterface::windowSystemEventsQueued() > 0) QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

TEST_F(LongTexts, AWriteLetsTheWindowAnswerWhileAClickWaitsForItsEnd) {
  TMemo* memo = form_->Memo1;
  memo->SetLongTextBytes(TinySlice);
  std::atomic<int> passes{0};
  bool queued = false;
  MessagePumpProbe probe(nullptr, [&] {
    ++passes;
    if (!std::exchange(queued, true)) QueueClick(*form_, form_->Button1);
  });
  const std::string text = "3\n1\n2\n";
  bool answered = false;
  memo->SetUtf8Lines(text.size(), [&](const auto& put) {
    answered = WaitForPasses(passes, 3);
    put(text);
  });
  EXPECT_TRUE(answered) << "the window stopped answering while the text was written";
  EXPECT_EQ(memo->Utf8Text(), text) << "the click ran before the write had ended";

  ProcessQueuedInput();
  EXPECT_EQ(memo->Utf8Text(), "1\n2\n3\n") << "the click was lost";
  EXPECT_TRUE(reports_.empty());
}

// Qt holds a request to close the window with user input: the write ends first, and then the
// window closes.
TEST_F(LongTexts, ACloseRequestedDuringAWriteIsTakenWhenItEnds) {
  TMemo* memo = form_->Memo1;
  memo->SetLongTextBytes(TinySlice);
  std::atomic<int> passes{0};
  bool asked = false;
  MessagePumpProbe probe(nullptr, [&] {
    ++passes;
    if (!std::exchange(asked, true)) {
      QWindowSystemInterface::handleCloseEvent(form_->Widget()->windowHandle());
    }
  });
  const std::string text = "written\n";
  memo->SetUtf8Lines(text.size(), [&](const auto& put) {
    WaitForPasses(passes, 3);
    put(text);
  });
  EXPECT_EQ(memo->Utf8Text(), text);
  ProcessQueuedInput();
  EXPECT_FALSE(form_->Widget()->isVisible()) << "the close request was lost";
}

struct FailureCase {
  const char* name;
  int failingPiece;  // counted from 0
};

class FailingPieces : public WindowFixture, public testing::WithParamInterface<FailureCase> {};

// A write that fails at any of its pieces leaves the editor's text and undo as they were.
TEST_P(FailingPieces, LeaveTheOldTextAndItsUndo) {
  TMemo* memo = form_->Memo1;
  memo->SetLongTextBytes(TinySlice);
  memo->SetUtf8Lines("old\n");
  QTest::keyClicks(memo->Widget(), QStringLiteral("x"));
  const std::string before(memo->Utf8Text());
  EXPECT_THROW(memo->SetUtf8Lines(12,
                                  [](const auto& put) {
                                    for (int piece = 0; piece < 3; ++piece) {
                                      if (piece == GetParam().failingPiece) throw std::bad_alloc();
                                      put("new\n");
                                    }
                                  }),
               std::bad_alloc);
  EXPECT_EQ(memo->Utf8Text(), before);
  EXPECT_FALSE(memo->Busy());
  QTest::keyClick(memo->Widget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo->Utf8Text(), "old\n") << "the typing before the failed write is still undone";
}

INSTANTIATE_TEST_SUITE_P(Writes, FailingPieces,
                         testing::Values(FailureCase{"First", 0}, FailureCase{"Second", 1},
                                         FailureCase{"Last", 2}),
                         CaseName());

using LongCommands = CommandFixture;

// Read and written beside the window, on two threads, a command writes the very bytes it writes
// for a short text, as one step that Ctrl+Z undoes and Ctrl+Y redoes. The texts put the middle,
// where the two threads' halves meet, at each kind of place.
TEST_P(LongCommands, WriteWhatTheyWriteForShortTextsAsOneStep) {
  const std::vector<std::string> inputs = {
      "b9\r\n\r\nA10\n 7\r\xff z\n-3\n",  // every break, a stray byte
      "123\n45\n",                        // the middle just before a break
      "123\n-45\n",                       // the middle on a break
      "12\r\n-34\r\n",                    // the middle on the LF of a CR LF
      "-1\xE4\xB8\xAD\xE4\xB8\xAD\n2\n",  // the middle inside a multi-byte sequence
      "1\n23456789",                      // the second half empty
      "-4242",                            // one line
  };
  for (const std::string& input : inputs) {
    Editor()->SetLongTextBytes(WholeSlice);
    Editor()->SetUtf8Lines(input);
    Click(Button());
    const std::string expected(Editor()->Utf8Text());

    Editor()->SetUtf8Lines(input);
    const std::string before(Editor()->Utf8Text());
    Editor()->SetLongTextBytes(TinySlice);
    Click(Button());
    EXPECT_EQ(Editor()->Utf8Text(), expected) << input;
    EXPECT_TRUE(reports_.empty());

    QTest::keyClick(Editor()->Widget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Editor()->Utf8Text(), before) << input;
    QTest::keyClick(Editor()->Widget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Editor()->Utf8Text(), expected) << input;
  }
}

// While a command's worker reads the editor's bytes in place, every way a program has into the
// text (the paste and insert slots a timer or an action calls, a line added through the layer)
// is refused: the command's result is exactly what it is without them.
TEST_P(LongCommands, RefuseEveryChangeWhileTheirWorkerReadsTheText) {
  const std::string input = "b9\n\nA10\n 7\n z\n-3\n";
  Editor()->SetUtf8Lines(input);
  Click(Button());
  const std::string expected(Editor()->Utf8Text());

  Editor()->SetUtf8Lines(input);
  Editor()->SetLongTextBytes(TinySlice);
  QApplication::clipboard()->setText(QStringLiteral("pasted\n"));
  int tries = 0;
  int raised = 0;
  MessagePumpProbe probe(nullptr, [&] {
    if (!Editor()->Busy()) return;
    ++tries;
    QMetaObject::invokeMethod(Editor()->Widget(), "paste");
    QMetaObject::invokeMethod(Editor()->Widget(), "insert", Q_ARG(QString, u"inserted"_qs));
    try {
      Editor()->Lines()->Add(u"added");
    } catch (const Exception&) {
      ++raised;
    }
  });
  Click(Button());

  EXPECT_GT(tries, 0) << "the command never let the window answer";
  EXPECT_EQ(raised, tries) << "a line added to a busy editor was neither written nor refused";
  EXPECT_EQ(Editor()->Utf8Text(), expected);
  EXPECT_TRUE(reports_.empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, LongCommands, testing::ValuesIn(EveryCommand), CaseName());

// A sort is the oldest step Ctrl+Z undoes: what was typed before it is not kept.
TEST_F(LongTexts, WhatWasTypedBeforeASortIsNotUndone) {
  TMemo* memo = form_->Memo1;
  QTest::keyClicks(memo->Widget(), QStringLiteral("8"));  // at the start: "82"
  const std::string typed(memo->Utf8Text());
  Click(form_->Button1);
  QTest::keyClick(memo->Widget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo->Utf8Text(), typed);
  QTest::keyClick(memo->Widget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo->Utf8Text(), typed) << "the typing before the sort was undone";
}

// Undo and redo pass from the user's own steps to the sort's and back; an edit after undoing
// the sort forgets it, as any edit forgets what could be redone.
TEST_F(LongTexts, UndoAndRedoPassBetweenTypingAndASort) {
  TMemo* memo = form_->Memo1;
  memo->SetUtf8Lines("2\n1\n");
  const std::string unsorted(memo->Utf8Text());
  Click(form_->Button1);
  QTest::keyClicks(memo->Widget(), QStringLiteral("x"));
  const auto undo = [memo] { QTest::keyClick(memo->Widget(), Qt::Key_Z, Qt::ControlModifier); };
  const auto redo = [memo] { QTest::keyClick(memo->Widget(), Qt::Key_Y, Qt::ControlModifier); };

  undo();
  EXPECT_EQ(memo->Utf8Text(), "1\n2\n");
  undo();
  EXPECT_EQ(memo->Utf8Text(), unsorted);
  redo();
  EXPECT_EQ(memo->Utf8Text(), "1\n2\n");
  redo();
  EXPECT_EQ(memo->Utf8Text(), "x1\n2\n");

  undo();
  undo();
  QTest::keyClicks(memo->Widget(), QStringLiteral("y"));
  redo();
  EXPECT_EQ(memo->Utf8Text(), "y" + unsorted) << "redid a sort the edit had replaced";
}

// While no assistive technology listens, an editor's changes are told only by the notices before
// them, also when events are handled between the slices of a paste. A paste or an insert a
// program makes meanwhile is refused.
TEST_F(LongTexts, APasteInSlicesGoesUntoldAndWhole) {
  TMemo* memo = form_->Memo1;
  memo->SetLongTextBytes(TinySlice);
  memo->SetUtf8Lines("old\n");
  QTest::keyClick(memo->Widget(), Qt::Key_A, Qt::ControlModifier);
  QApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\rthree\n\U0001F600four"));
  // The editor's own signal of a change told with its text; the notices before a change, which
  // alone stay, do not raise it.
  const QSignalSpy told(memo->Widget(), SIGNAL(textChanged()));
  int passes = 0;
  MessagePumpProbe probe(nullptr, [&] {
    ++passes;
    QEvent nudge(QEvent::User);  // an event of the editor's own, as a paint would be
    QCoreApplication::sendEvent(memo->Widget(), &nudge);
    if (!memo->Busy()) return;
    QMetaObject::invokeMethod(memo->Widget(), "paste");
    QMetaObject::invokeMethod(memo->Widget(), "insert", Q_ARG(QString, u"inserted"_qs));
  });

  QTest::keyClick(memo->Widget(), Qt::Key_V, Qt::ControlModifier);

  EXPECT_GT(passes, 2) << "the window did not answer between the slices";
  EXPECT_EQ(told.count(), 0) << "changes told with their text while none listens";
  EXPECT_EQ(memo->Utf8Text(),
            "one\ntwo\nthree\n\xF0\x9F\x98\x80"
            "four");
  EXPECT_FALSE(memo->Busy());
  QTest::keyClick(memo->Widget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo->Utf8Text(), "old\n") << "the paste is one step";
}

// A line many slices long, as a minified script or a base64 blob is pasted: the text it goes
// into, the selection it replaces and the line itself.
struct HugeLinePaste {
  const char* name;
  std::string before;
  std::size_t from;  // the selection, in bytes of before
  std::size_t to;
  std::string line;
};

// A line of at least 20000 bytes of unit after unit, numbered so that no stretch repeats: long
// enough that the editor measures it only around what it shows.
std::string HugeLine(const std::string& unit) {
  std::string line;
  for (int k = 0; line.size() < 20'000; ++k) line += unit + std::to_string(k) + ' ';
  return line;
}

void PrintTo(const HugeLinePaste& paste, std::ostream* out) {
  *out << paste.name;
}

class HugeLinePastes : public WindowFixture, public testing::WithParamInterface<HugeLinePaste> {};

// The window answers between the slices and once more with the whole line in, before the paste
// ends and the caret is scrolled to; the line ends up in one piece where the selection was, the
// caret after it and in view, and the paste is one step of undo.
TEST_P(HugeLinePastes, EndAsOneLineWithTheCaretAfterItInOneStep) {
  const HugeLinePaste& paste = GetParam();
  TMemo* memo = form_->Memo1;
  memo->SetLongTextBytes(1024);  // units: the line goes in about twenty slices
  memo->SetUtf8Lines(paste.before);
  memo->Select(paste.from, paste.to);
  QApplication::clipboard()->setText(QString::fromStdString(paste.line));
  const std::string head = paste.before.substr(0, paste.from);
  const std::string tail = paste.before.substr(paste.to);
  const std::string pasted = head + paste.line + tail;
  bool answeredWhole = false;
  MessagePumpProbe probe(nullptr, [&] {
    if (memo->Busy() && memo->Utf8Text() == pasted) answeredWhole = true;
  });

  QTest::keyClick(memo->Widget(), Qt::Key_V, Qt::ControlModifier);

  EXPECT_TRUE(answeredWhole) << "the window did not answer with the whole line in";
  ASSERT_EQ(memo->Utf8Text(), pasted);
  EXPECT_FALSE(memo->Busy());
  const QRect caret = memo->Widget()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  EXPECT_TRUE(memo->Widget()->rect().contains(caret.topLeft()))
      << "the caret, at x " << caret.x() << ", is not scrolled into view";
  QTest::keyClicks(memo->Widget(), QStringLiteral("x"));
  EXPECT_EQ(memo->Utf8Text(), head + paste.line + "x" + tail) << "the caret is not after the line";
  QTest::keyClick(memo->Widget(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(memo->Widget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo->Utf8Text(), paste.before) << "the paste is not one step";
  QTest::keyClick(memo->Widget(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(memo->Utf8Text(), pasted);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HugeLinePastes,
    testing::Values(HugeLinePaste{"WordsIntoAnEmptyMemo", "", 0, 0, HugeLine("word")},
                    HugeLinePaste{"MixedScriptsOverASelection", "head SELECTED tail\nnext\n", 5, 13,
                                  HugeLine("abc \u6392\u5E8F e\u0301 \U0001F600")},
                    HugeLinePaste{"EmojiAtALinesEnd", "first\nlast\n", 10, 10,
                                  HugeLine("\U0001F600\U0001F680")}),
    CaseName());

// A clipboard that says it holds text and delivers none, as Qt does for one too large to
// transfer.
class TextThatNeverComes : public QMimeData {
 public:
  QStringList formats() const override { return {QStringLiteral("text/plain")}; }
  bool hasFormat(const QString& type) const override { return type == u"text/plain"; }

 protected:
  QVariant retrieveData(const QString&, QMetaType) const override { return QString(); }
};

TEST_F(LongTexts, APasteOfTextThatNeverComesLeavesTheEditorAndSaysWhy) {
  TMemo* memo = form_->Memo1;
  const std::string before(memo->Utf8Text());
  QTest::keyClick(memo->Widget(), Qt::Key_A, Qt::ControlModifier);
  QApplication::clipboard()->setMimeData(new TextThatNeverComes);  // the clipboard owns it
  ExpectQtKeyDeliveryToKeep(memo->Widget());

  QTest::keyClick(memo->Widget(), Qt::Key_V, Qt::ControlModifier);

  EXPECT_EQ(memo->Utf8Text(), before);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_TRUE(reports_[0].message.ToQString().contains(u"clipboard"))
      << reports_[0].message.ToQString().toStdString();
}

}  // namespace
