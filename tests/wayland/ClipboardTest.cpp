// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard and the PRIMARY selection between the editors and other Wayland programs
// (wl-clipboard): a paste of what another program offers, by Ctrl+V or a middle click, is read
// beside the window, whole, as one step, the editor busy and the window answering meanwhile; a
// source that stops is reported and the text kept, and Esc on the keyboard gives it up; a click
// meanwhile acts once the paste is whole; the program's own selection is pasted in place; what a
// copy offers another program reads byte for byte while the window's thread does nothing for it.
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "support/CaseName.h"
#include "support/MessagePumpProbe.h"
#include "support/WlPasteOnPath.h"
#include "wayland/WaylandFixture.h"

namespace {

bool HasWlClipboard() {
  return !QStandardPaths::findExecutable(QStringLiteral("wl-copy")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("wl-paste")).isEmpty();
}

// Another program's clipboard, or its PRIMARY selection for QClipboard::Selection: wl-copy
// offering bytes as type until it ends with the test.
class OtherProgramsClipboard {
 public:
  OtherProgramsClipboard(const std::string& bytes, const char* type,
                         QClipboard::Mode mode = QClipboard::Clipboard) {
    QStringList arguments = {QStringLiteral("--foreground"), QStringLiteral("--type"),
                             QString::fromLatin1(type)};
    if (mode == QClipboard::Selection) arguments.prepend(QStringLiteral("--primary"));
    copy_.start(QStandardPaths::findExecutable(QStringLiteral("wl-copy")), arguments);
    copy_.waitForStarted();
    copy_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    copy_.closeWriteChannel();
    // Offered once the window's clipboard, which the compositor tells the focused window alone,
    // holds these bytes: the one before may still be there, kept by the compositor after its
    // program has gone.
    const QByteArray expected(bytes.data(), static_cast<qsizetype>(bytes.size()));
    offered_ = QTest::qWaitFor(
        [type, mode, &expected] {
          const QMimeData* data = QApplication::clipboard()->mimeData(mode);
          return data != nullptr && data->data(QString::fromLatin1(type)) == expected;
        },
        30000);
  }
  ~OtherProgramsClipboard() {
    Resume();
    copy_.kill();
    copy_.waitForFinished();
  }
  OtherProgramsClipboard(const OtherProgramsClipboard&) = delete;
  OtherProgramsClipboard& operator=(const OtherProgramsClipboard&) = delete;

  bool Offered() const { return offered_; }
  // Stops wl-copy where it is, as a program that hangs, and lets it go on.
  void Stop() { ::kill(static_cast<pid_t>(copy_.processId()), SIGSTOP); }
  void Resume() { ::kill(static_cast<pid_t>(copy_.processId()), SIGCONT); }

 private:
  QProcess copy_;
  bool offered_ = false;
};

// What another program reads of the clipboard as type, wl-paste's whole output; this thread
// waits for it without processing a single event, so only a writer beside the window can serve
// it. Nothing when wl-paste fails or takes more than 60 s.
std::optional<std::string> ReadByAnotherProgramWithTheWindowStopped(const char* type) {
  QProcess paste;
  paste.start(
      QStandardPaths::findExecutable(QStringLiteral("wl-paste")),
      {QStringLiteral("--no-newline"), QStringLiteral("--type"), QString::fromLatin1(type)});
  if (!paste.waitForFinished(60000) || paste.exitStatus() != QProcess::NormalExit ||
      paste.exitCode() != 0) {
    paste.kill();
    paste.waitForFinished();
    return std::nullopt;
  }
  return paste.readAllStandardOutput().toStdString();
}

// wl-paste as the editors find it in PATH, recording the arguments of each run before the real one
// runs: what the window read through it, and what it took from Qt instead.
class RecordedWlPaste : public WlPasteOnPath {
 public:
  RecordedWlPaste()
      : WlPasteOnPath(QStringLiteral("exec '%1' \"$@\"\n")
                          .arg(QStandardPaths::findExecutable(QStringLiteral("wl-paste")))) {}
};

// The files this process holds open.
int OpenDescriptors() {
  return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size());
}

// This process's children named name, ended but not waited for (zombies) too.
int ChildrenNamed(const char* name) {
  int children = 0;
  const QString parent = QString::number(::getpid());
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // pid (name) state ppid ...
    const QString line = QString::fromLocal8Bit(stat.readAll());
    const qsizetype close = line.lastIndexOf(u')');
    const QStringList after = line.mid(close + 2).split(u' ');
    const QString command = line.mid(line.indexOf(u'(') + 1, close - line.indexOf(u'(') - 1);
    if (after.size() > 1 && after[1] == parent && command == QLatin1String(name)) ++children;
  }
  return children;
}

// Esc pressed and released on the keyboard of the X server Weston runs in, which Weston hands on
// to the window that has its keyboard focus: a key as a person's comes, through the compositor
// and Qt's Wayland platform. False when the server could not be told.
bool PressEscapeOnTheKeyboard() {
  constexpr xcb_keysym_t EscapeKeysym = 0xFF1B;
  const QByteArray display = WestonXDisplay().toLatin1();
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(
      xcb_connect(display.constData(), nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(x.get()) != 0) return false;
  const xcb_setup_t* setup = xcb_get_setup(x.get());
  const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
  // Weston's output is the one window on the server's screen; the key goes where the focus is.
  const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
      xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), root), nullptr), &std::free);
  if (!tree || xcb_query_tree_children_length(tree.get()) < 1) return false;
  xcb_set_input_focus(x.get(), XCB_INPUT_FOCUS_PARENT, xcb_query_tree_children(tree.get())[0],
                      XCB_CURRENT_TIME);
  const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
      xcb_get_keyboard_mapping_reply(
          x.get(), xcb_get_keyboard_mapping(x.get(), setup->min_keycode, count), nullptr),
      &std::free);
  if (!mapping) return false;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  const int all = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
  const xcb_keysym_t* escape = std::find(keysyms, keysyms + all, EscapeKeysym);
  if (escape == keysyms + all) return false;
  const auto code =
      static_cast<uint8_t>(setup->min_keycode + (escape - keysyms) / mapping->keysyms_per_keycode);
  for (const uint8_t type : {uint8_t{XCB_KEY_PRESS}, uint8_t{XCB_KEY_RELEASE}}) {
    xcb_test_fake_input(x.get(), type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  }
  // Answered, the server has taken every request before it.
  std::free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
  return true;
}

// CR LF, a four-byte character (a surrogate pair in UTF-16) and bytes that form no sequence, 17
// bytes in all: repeated, they fall across every boundary of the pipe's pieces.
const std::string Mixed = "a\r\nb\xF0\x9F\x98\x80\xFF\xFE\x80\rcd\r\n";
const std::string MixedPasted = "a\nb\xF0\x9F\x98\x80\xFF\xFE\x80\ncd\n";

// Weston 10 (Debian 12's) offers no primary selection (zwp_primary_selection_device_manager_v1);
// wl-copy --primary fails there, and Qt's QClipboard::Selection is not supported.
constexpr const char* NoPrimary =
    "needs a compositor with a primary selection (Weston 11 or newer)";

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  text.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int k = 0; k < times; ++k) text += piece;
  return text;
}

class WaylandClipboardTest : public WaylandFixture {
 protected:
  void SetUp() override {
    WaylandFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!HasWlClipboard()) GTEST_SKIP() << "needs wl-clipboard (the testing set installs it)";
    memo_ = form_->Memo1;
    memo_->Widget()->activateWindow();
    memo_->Widget()->setFocus();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return memo_->Widget()->window()->isActiveWindow(); }, 30000))
        << "the compositor gave the window no focus";
  }

  void Key(Qt::Key key) { QTest::keyClick(memo_->Widget(), key, Qt::ControlModifier); }
  // A middle click at the start of the first line, where another editor pastes the selection.
  void MiddleClickAtTheStart() {
    QWidget* area = memo_->Widget()->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    QTest::mouseClick(area, Qt::MiddleButton, {}, QPoint(2, 2));
  }

  TMemo* memo_ = nullptr;
};

struct TransferCase {
  const char* name;
  const char* type;
  std::string (*sent)();
  std::string (*pasted)();
};

void PrintTo(const TransferCase& c, std::ostream* out) {
  *out << c.name;
}

class Transfers : public WaylandClipboardTest, public testing::WithParamInterface<TransferCase> {};

// Every byte arrives, each break as LF, and the paste is one step; a long one goes in slices.
TEST_P(Transfers, ArriveWholeAsOneStep) {
  memo_->SetLongTextBytes(1000);
  memo_->SetUtf8Lines("old\n");
  const OtherProgramsClipboard other(GetParam().sent(), GetParam().type);
  ASSERT_TRUE(other.Offered()) << "the compositor told no clipboard of wl-copy's";
  Key(Qt::Key_A);

  Key(Qt::Key_V);

  EXPECT_TRUE(memo_->Utf8Text() == GetParam().pasted())
      << memo_->Utf8Text().size() << " bytes pasted, " << GetParam().pasted().size() << " expected";
  EXPECT_TRUE(reports_.empty());
  EXPECT_FALSE(memo_->Busy());
  Key(Qt::Key_Z);
  EXPECT_EQ(memo_->Utf8Text(), "old\n") << "the paste is one step";
}

// Another program's PRIMARY, pasted by a middle click, arrives whole where the click is, not at
// the caret, read through wl-paste beside the window rather than by Qt, and is one step.
TEST_P(Transfers, FromThePrimaryArriveWholeAtAMiddleClick) {
  if (!QApplication::clipboard()->supportsSelection()) GTEST_SKIP() << NoPrimary;
  memo_->SetLongTextBytes(1000);
  memo_->SetUtf8Lines("old\n");
  Key(Qt::Key_End);
  const RecordedWlPaste wlPaste;
  const OtherProgramsClipboard other(GetParam().sent(), GetParam().type, QClipboard::Selection);
  ASSERT_TRUE(other.Offered()) << "the compositor told no PRIMARY of wl-copy's";

  MiddleClickAtTheStart();

  EXPECT_TRUE(memo_->Utf8Text() == GetParam().pasted() + "old\n")
      << memo_->Utf8Text().size() << " bytes pasted, " << GetParam().pasted().size() + 4
      << " expected";
  EXPECT_TRUE(reports_.empty()) << reports_.front().message.ToQString().toStdString();
  EXPECT_FALSE(memo_->Busy());
  EXPECT_TRUE(wlPaste.Runs().filter(QStringLiteral("--primary --no-newline")).size() == 1)
      << wlPaste.Runs().join(QStringLiteral(" | ")).toStdString();
  Key(Qt::Key_Z);
  EXPECT_EQ(memo_->Utf8Text(), "old\n") << "the paste is one step";
}

INSTANTIATE_TEST_SUITE_P(
    Sources, Transfers,
    testing::Values(TransferCase{"ShortText", "text/plain;charset=utf-8", [] { return Mixed; },
                                 [] { return MixedPasted; }},
                    TransferCase{"AsUtf8String", "UTF8_STRING", [] { return Mixed; },
                                 [] { return MixedPasted; }},
                    TransferCase{"ThreeMegabytesInManyPieces", "text/plain;charset=utf-8",
                                 [] { return Repeated(Mixed, 185000); },
                                 [] { return Repeated(MixedPasted, 185000); }}),
    CaseName());

using Pastes = WaylandClipboardTest;

// A source that offers no text type is reported, and the text stays.
TEST_F(Pastes, OfAnythingButTextLeaveTheText) {
  memo_->SetUtf8Lines("old\n");
  const OtherProgramsClipboard other("\x89PNG\r\n", "image/png");
  ASSERT_TRUE(other.Offered());
  Key(Qt::Key_A);

  Key(Qt::Key_V);

  EXPECT_EQ(memo_->Utf8Text(), "old\n");
  EXPECT_FALSE(memo_->Busy());
  EXPECT_EQ(reports_.size(), 1u);
}

// A source that stops sending is reported once its silence has lasted 5 s; the text stays,
// and the editor takes keys again.
TEST_F(Pastes, FromASourceThatStopsAreReportedAndLeaveTheText) {
  memo_->SetUtf8Lines("old\n");
  OtherProgramsClipboard other("pasted\n", "text/plain;charset=utf-8");
  ASSERT_TRUE(other.Offered());
  Key(Qt::Key_A);
  other.Stop();

  Key(Qt::Key_V);

  EXPECT_EQ(memo_->Utf8Text(), "old\n");
  EXPECT_FALSE(memo_->Busy());
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_TRUE(reports_[0].message.ToQString().contains(u"clipboard"))
      << reports_[0].message.ToQString().toStdString();
}

// The same for another program's PRIMARY at a middle click, told as the selection's.
TEST_F(Pastes, FromAPrimaryThatStopsAreReportedAndLeaveTheText) {
  if (!QApplication::clipboard()->supportsSelection()) GTEST_SKIP() << NoPrimary;
  memo_->SetUtf8Lines("old\n");
  OtherProgramsClipboard other("pasted\n", "text/plain;charset=utf-8", QClipboard::Selection);
  ASSERT_TRUE(other.Offered());
  other.Stop();

  MiddleClickAtTheStart();

  EXPECT_EQ(memo_->Utf8Text(), "old\n");
  EXPECT_FALSE(memo_->Busy());
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_TRUE(reports_[0].message.ToQString().contains(u"did not answer"))
      << reports_[0].message.ToQString().toStdString();
  EXPECT_TRUE(reports_[0].message.ToQString().contains(u"selection"))
      << reports_[0].message.ToQString().toStdString();
}

// While a slow source sends, the window answers and the editor shows itself busy; the text
// comes in once the source goes on.
TEST_F(Pastes, WhileTheSourceIsSlowTheWindowAnswersAndTheEditorIsBusy) {
  memo_->SetUtf8Lines("9\n");
  OtherProgramsClipboard other("3\n1\n2\n", "text/plain;charset=utf-8");
  ASSERT_TRUE(other.Offered());
  Key(Qt::Key_A);
  other.Stop();
  int passes = 0;
  bool busyMeanwhile = false;
  MessagePumpProbe probe(nullptr, [&] {
    if (++passes != 20) return;
    busyMeanwhile = memo_->Busy();
    other.Resume();
  });

  Key(Qt::Key_V);

  EXPECT_EQ(memo_->Utf8Text(), "3\n1\n2\n");
  EXPECT_GE(passes, 20) << "the window did not answer during the transfer";
  EXPECT_TRUE(busyMeanwhile);
  EXPECT_FALSE(memo_->Busy());
  EXPECT_TRUE(reports_.empty()) << reports_[0].message.ToQString().toStdString();
}

// Esc on the keyboard while a paste waits for a source that has stopped gives the paste up at
// once, long before the source's silence would: the text stays, nothing is said (the person
// chose it), and wl-paste is gone, waited for, with its pipe. Qt's Wayland platform queues the
// key, and would hand it over only after the paste, or at the next frame.
TEST_F(Pastes, EscGivesUpAStalledTransferAndLeavesNothingBehind) {
  constexpr std::chrono::seconds LongSilence{60};
  memo_->SetTransferSilenceLimit(LongSilence);
  memo_->SetUtf8Lines("old\n");
  OtherProgramsClipboard other("pasted\n", "text/plain;charset=utf-8");
  ASSERT_TRUE(other.Offered());
  Key(Qt::Key_A);
  other.Stop();
  const int descriptors = OpenDescriptors();
  int passes = 0;
  bool pressed = false;
  // wl-paste takes the keyboard focus for a moment to be told the clipboard: Esc once the
  // window has it back.
  MessagePumpProbe probe(nullptr, [&] {
    if (++passes < 20 || pressed || !memo_->Widget()->window()->isActiveWindow()) return;
    pressed = PressEscapeOnTheKeyboard();
  });

  const auto start = std::chrono::steady_clock::now();
  Key(Qt::Key_V);
  const auto took = std::chrono::steady_clock::now() - start;

  ASSERT_TRUE(pressed) << "the X server took no key";
  EXPECT_EQ(memo_->Utf8Text(), "old\n");
  EXPECT_TRUE(reports_.empty()) << reports_.front().message.ToQString().toStdString();
  EXPECT_LT(took, LongSilence) << "the paste waited out the silence";
  EXPECT_FALSE(memo_->Busy());
  EXPECT_EQ(ChildrenNamed("wl-paste"), 0);
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

// A click on a button while a paste waits for a slow source is held: the paste goes in whole,
// and the button acts on the pasted text after it. Acting mid-step, it would sort the text the
// paste is about to replace.
TEST_F(Pastes, AClickOnAButtonMeanwhileActsOnceThePasteIsWhole) {
  memo_->SetUtf8Lines("9\n");
  OtherProgramsClipboard other("3\n1\n2\n", "text/plain;charset=utf-8");
  ASSERT_TRUE(other.Offered());
  Key(Qt::Key_A);
  other.Stop();
  QWidget* button = form_->Button1->Widget();
  QWindow* window = button->window()->windowHandle();
  const QPoint onButton = button->mapTo(button->window(), button->rect().center());
  int passes = 0;
  std::string textMeanwhile;
  MessagePumpProbe probe(nullptr, [&] {
    ++passes;
    if (passes == 20) QTest::mouseClick(window, Qt::LeftButton, {}, onButton);
    if (passes == 30) {
      textMeanwhile = memo_->Utf8Text();
      other.Resume();
    }
  });

  Key(Qt::Key_V);
  const std::string pasted(memo_->Utf8Text());

  EXPECT_EQ(textMeanwhile, "9\n") << "the click acted in the middle of the paste";
  EXPECT_EQ(pasted, "3\n1\n2\n");
  EXPECT_TRUE(QTest::qWaitFor([this] { return memo_->Utf8Text() == "1\n2\n3\n"; }, 10000))
      << "the held click did not act after the paste: " << memo_->Utf8Text();
  EXPECT_TRUE(reports_.empty()) << reports_.front().message.ToQString().toStdString();
}

// A long paste goes in as a new document built beside the window: while it is built, the window
// answers and shows the old text, never a part of the new, and nothing grows the shown text on
// the window's thread. It is one step of undo above what was typed before it and the sort
// before that.
TEST_F(Pastes, OfALongTextShowTheOldTextUntilTheNewIsWholeAndUndoAsOneStep) {
  memo_->SetLongTextBytes(1000);
  memo_->SetUtf8Lines("2\n1\n");
  Click(form_->Button1);
  ASSERT_EQ(memo_->Utf8Text(), "1\n2\n");
  QTest::keyClick(memo_->Widget(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(memo_->Widget(), QStringLiteral("x"));
  const std::string sent = Repeated(Mixed, 185000);
  const OtherProgramsClipboard other(sent, "text/plain;charset=utf-8");
  ASSERT_TRUE(other.Offered());
  Key(Qt::Key_A);
  std::vector<int> linesMeanwhile;
  MessagePumpProbe probe(nullptr, [&] { linesMeanwhile.push_back(memo_->Lines()->Count()); });

  Key(Qt::Key_V);

  ASSERT_TRUE(memo_->Utf8Text() == Repeated(MixedPasted, 185000));
  const int pastedLines = memo_->Lines()->Count();
  EXPECT_FALSE(linesMeanwhile.empty()) << "the window did not answer during the paste";
  for (const int lines : linesMeanwhile) {
    EXPECT_TRUE(lines == 3 || lines == pastedLines) << lines << " lines shown during the paste";
  }
  Key(Qt::Key_Z);
  EXPECT_EQ(memo_->Utf8Text(), "1\n2\nx") << "the paste is one step";
  Key(Qt::Key_Z);
  EXPECT_EQ(memo_->Utf8Text(), "1\n2\n") << "what was typed before is undone after it";
  Key(Qt::Key_Z);
  EXPECT_EQ(memo_->Utf8Text(), "2\n1\n") << "the sort before is undone after it";
  Key(Qt::Key_Y);
  Key(Qt::Key_Y);
  Key(Qt::Key_Y);
  EXPECT_TRUE(memo_->Utf8Text() == Repeated(MixedPasted, 185000)) << "redo brings the paste back";
  EXPECT_TRUE(reports_.empty());
}

// The program's own copy pastes its bytes as they are, invalid ones too, without a transfer.
TEST_F(Pastes, OfTheProgramsOwnCopyKeepEveryByte) {
  memo_->SetUtf8Lines(Mixed);
  const std::string copied(memo_->Utf8Text());
  Key(Qt::Key_A);
  Key(Qt::Key_C);
  memo_->SetUtf8Lines("old\n");
  Key(Qt::Key_A);

  Key(Qt::Key_V);

  EXPECT_EQ(memo_->Utf8Text(), copied);
  EXPECT_TRUE(reports_.empty());
}

// Ctrl+A, then a middle click in the same editor: the selection, ours, is pasted where the click
// is, taken from Qt in place with no transfer through the compositor.
TEST_F(Pastes, AMiddleClickPastesOurOwnSelectionInPlace) {
  if (!QApplication::clipboard()->supportsSelection()) GTEST_SKIP() << NoPrimary;
  memo_->SetUtf8Lines("ab\n\xE6\x8E\x92\n");
  const RecordedWlPaste wlPaste;
  Key(Qt::Key_A);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::clipboard()->ownsSelection(); }, 5000))
      << "Qt holds no PRIMARY of ours";

  MiddleClickAtTheStart();

  EXPECT_EQ(memo_->Utf8Text(), "ab\n\xE6\x8E\x92\nab\n\xE6\x8E\x92\n");
  EXPECT_TRUE(reports_.empty()) << reports_.front().message.ToQString().toStdString();
  EXPECT_TRUE(wlPaste.Runs().isEmpty()) << wlPaste.Runs().join(QStringLiteral(" | ")).toStdString();
}

// Where the compositor has no PRIMARY, a middle click pastes nothing and says nothing, and asks
// wl-paste for nothing: no error box at each middle click.
TEST_F(Pastes, AMiddleClickWithoutAPrimaryLeavesTheText) {
  if (QApplication::clipboard()->supportsSelection())
    GTEST_SKIP() << "the compositor has a PRIMARY";
  memo_->SetUtf8Lines("ab\n");
  const RecordedWlPaste wlPaste;
  Key(Qt::Key_A);

  MiddleClickAtTheStart();

  EXPECT_EQ(memo_->Utf8Text(), "ab\n");
  EXPECT_TRUE(reports_.empty()) << reports_.front().message.ToQString().toStdString();
  EXPECT_TRUE(wlPaste.Runs().isEmpty()) << wlPaste.Runs().join(QStringLiteral(" | ")).toStdString();
}

struct CopyCase {
  const char* name;
  const char* type;
  std::size_t longTextBytes;  // from this size on the copy is taken beside the window
  std::string (*text)();
};

void PrintTo(const CopyCase& c, std::ostream* out) {
  *out << c.name;
}

class Copies : public WaylandClipboardTest, public testing::WithParamInterface<CopyCase> {};

// Another program reads the copied bytes as they are, by each UTF-8 name, while the window's
// thread waits for it and serves nothing.
TEST_P(Copies, AreReadByAnotherProgramByteForByte) {
  memo_->SetLongTextBytes(GetParam().longTextBytes);
  memo_->SetUtf8Lines(GetParam().text());
  const std::string copied(memo_->Utf8Text());
  Key(Qt::Key_A);
  Key(Qt::Key_C);

  const std::optional<std::string> read = ReadByAnotherProgramWithTheWindowStopped(GetParam().type);

  ASSERT_TRUE(read.has_value()) << "wl-paste read nothing";
  EXPECT_TRUE(*read == copied) << read->size() << " bytes read, " << copied.size() << " copied";
  EXPECT_TRUE(reports_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Types, Copies,
    testing::Values(CopyCase{"Utf8", "text/plain;charset=utf-8", 1u << 22,
                             [] { return MixedPasted; }},
                    CopyCase{"Utf8String", "UTF8_STRING", 1u << 22, [] { return MixedPasted; }},
                    CopyCase{"PlainText", "text/plain", 1u << 22, [] { return MixedPasted; }},
                    CopyCase{"ThreeMegabytesCopiedBesideTheWindow", "text/plain;charset=utf-8",
                             1000, [] { return Repeated(MixedPasted, 200000); }}),
    CaseName());

}  // namespace
