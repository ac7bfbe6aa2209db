// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up runs once per process, so this suite has its own program, each test runs in a process
// of its own, and the Qt application is made by start-up itself.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/AppMain.h"
#include "app/HeapSortM.h"
#include "app/NumberText.h"
#include "startup/ProgramStartUp.h"
#include "support/AllocationFailure.h"
#include "support/CoreApplication.h"
#include "support/MessagePumpProbe.h"
#include "support/Weston.h"
#include "support/WorkedExample.h"
#include "support/XServer.h"
#include "vcl/Application.h"

// Failed checks show texts as text.
void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

std::vector<int> MemoNumbers() {
  std::vector<int> values;
  const TStrings* lines = Form2->Memo1->Lines();
  for (int i = 0; i < lines->Count(); ++i) values.push_back(ParseNumber(lines->Strings(i).View()));
  return values;
}

// Closes each error box shown while it exists, recording the box's message and buttons. It looks
// for a box every few milliseconds from inside whatever event loop runs, the box's own included,
// and reports a failure when no box has come within its bound.
class ErrorBoxCloser {
 public:
  struct Box {
    QString message;
    QStringList buttons;
  };

  ErrorBoxCloser() : deadline_(BoundMs) {
    poll_.setInterval(PollMs);
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    poll_.start();
  }

  const std::vector<Box>& Boxes() const { return boxes_; }

 private:
  static constexpr int PollMs = 10;
  static constexpr int BoundMs = 20000;

  void Poll() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      QStringList buttons;
      for (const QAbstractButton* button : box->buttons()) buttons << button->text();
      boxes_.push_back({box->text(), buttons});
      box->accept();
    } else if (boxes_.empty() && deadline_.hasExpired() && !reported_) {
      ADD_FAILURE() << "no error box came within " << BoundMs << " ms";
      reported_ = true;  // keeps polling, so a box that comes later still closes
    }
  }

  QTimer poll_;
  QDeadlineTimer deadline_;
  std::vector<Box> boxes_;
  bool reported_ = false;
};

TEST(StartUp, ClosingTheWindowDuringASortLetsTheCommandFinishThenReturnsZero) {
  constexpr int Count = 20000;
  const ProgramStartUp startUp;
  bool shownAtStart = false;
  std::vector<int> initial;
  UnicodeString closedAt;
  std::vector<int> written;

  const auto sortAndCloseAtTheFirstReport = [&] {
    shownAtStart = Form2->Widget()->isVisible();
    initial = MemoNumbers();
    TStringList numbers;
    for (int k = 0; k < Count; ++k) numbers.Add(UnicodeString::Format("%d", (k * 7919) % 10007));
    Form2->Memo1->Lines()->SetText(numbers.Text());

    TStatusPanel* panel = Form2->StatusBar1->Panels()->Items(2);
    MessagePumpProbe probe(panel, [&] {
      if (closedAt.IsEmpty()) {
        closedAt = panel->Text();
        Form2->Close();
      }
    });
    QTest::mouseClick(Form2->Button1->Widget(), Qt::LeftButton);
    written = MemoNumbers();
  };
  QTimer::singleShot(60000, [] {
    ADD_FAILURE() << "the message loop did not end";
    Application->Terminate();
  });

  EXPECT_EQ(startUp.Run(sortAndCloseAtTheFirstReport), 0);

  EXPECT_TRUE(shownAtStart);
  EXPECT_EQ(initial, worked_example::Values());
  EXPECT_EQ(closedAt, UnicodeString(u"1: 20000    256")) << "closed at the first report";
  EXPECT_EQ(written.size(), static_cast<size_t>(Count));
  EXPECT_TRUE(std::is_sorted(written.begin(), written.end()));
  EXPECT_EQ(MemoNumbers(), written);
  EXPECT_FALSE(Form2->Widget()->isVisible());

  // Start-up names the program to Qt with the build's version and its desktop entry.
  EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral(HEAPSORT_DEMO_VERSION));
  EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("heapsort-demo"));
}

TEST(StartUp, AWindowThatCannotBeBuiltIsReportedOnceAsOutOfMemoryAndStartUpReturnsZero) {
  const ProgramStartUp startUp;
  ErrorBoxCloser closer;

  int result;
  {
    // Past the form object itself, the first larger allocation is inside its constructor.
    AllocationFailure failure(1, sizeof(TForm2) + 1);
    result = startUp.Run();
    EXPECT_TRUE(failure.Fired());
  }

  EXPECT_EQ(result, 0);
  ASSERT_EQ(closer.Boxes().size(), 1u) << "one box";
  EXPECT_EQ(closer.Boxes()[0].message, QStringLiteral("Out of memory"));
  EXPECT_EQ(Form2, nullptr);
  EXPECT_EQ(Application->ComponentCount(), 0) << "the half-built window left the application";
}

TEST(StartUp, AFailureSaysWhatHappened) {
  struct Case {
    const char* raised;
    void (*raise)();
    QString shown;
  };
  const Case cases[] = {
      {"Exception", [] { throw Exception(u"Form2 could not be built"); },
       QStringLiteral("Form2 could not be built")},
      {"std::exception", [] { throw std::runtime_error("no room on the screen"); },
       QStringLiteral("no room on the screen")},
      {"std::bad_alloc", [] { throw std::bad_alloc(); }, QStringLiteral("Out of memory")},
      {"an int", [] { throw 42; }, QString()},
  };
  const ProgramStartUp startUp;
  ErrorBoxCloser closer;
  for (const Case& c : cases) {
    try {
      c.raise();
    } catch (...) {
      ShowStartUpFailure();
    }
  }
  ASSERT_EQ(closer.Boxes().size(), std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(closer.Boxes()[k].message, cases[k].shown) << cases[k].raised;
  }
}

TEST(StartUp, QtsOwnTextsFollowAChineseLocaleAndCaptionsStayAsTheyAre) {
  qputenv("LANG", "zh_CN.UTF-8");
  qputenv("LANGUAGE", "zh_CN");
  qunsetenv("LC_ALL");
  qunsetenv("LC_MESSAGES");
  const ProgramStartUp startUp;
  ErrorBoxCloser closer;

  Application->ShowException(Exception(u"List index out of bounds (5)"));

  ASSERT_EQ(closer.Boxes().size(), 1u);
  EXPECT_EQ(closer.Boxes()[0].message, QStringLiteral("List index out of bounds (5)"));
  ASSERT_EQ(closer.Boxes()[0].buttons.size(), 1);
  QString button = closer.Boxes()[0].buttons[0];
  EXPECT_NE(button.remove(u'&'), QStringLiteral("OK")) << "the box's button is still in English";
  EXPECT_FALSE(button.isEmpty());

  TForm2 form(nullptr);
  EXPECT_EQ(form.Button1->Caption(), UnicodeString(u"Integer排序"));
  EXPECT_EQ(form.Widget()->windowTitle(), QStringLiteral("Form2"));
}

// The editors' context menu is QScintilla's own; its catalogue loads beside Qt's.
TEST(StartUp, TheEditorsMenuFollowsAGermanLocale) {
  qputenv("LANG", "de_DE.UTF-8");
  qputenv("LANGUAGE", "de");
  qunsetenv("LC_ALL");
  qunsetenv("LC_MESSAGES");
  const ProgramStartUp startUp;
  for (const char* item : {"&Undo", "&Paste", "Select All"}) {
    EXPECT_NE(QCoreApplication::translate("QsciScintilla", item), QString::fromLatin1(item))
        << item << " stays English";
  }
}

constexpr const char* NeedsXvfb = "needs Xvfb (the testing set installs it)";

// A test that runs the built program or a probe in a process of its own, as a terminal starts
// it: this process has Qt's core for the processes and a runtime directory of the test's own,
// which holds no Wayland socket.
class ProgramFromOutside : public testing::Test {
 protected:
  // The environment of a program that is to open the X display and nothing else.
  QProcessEnvironment OnXDisplay(const QString& display) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
      environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    return environment;
  }

  const CoreApplication application_{"startup_tests"};
  const QTemporaryDir runtime_;
};

// The same with an X server of the test's own for the program; the test skips where Xvfb is not
// installed and fails, saying why, where it is and did not start.
class ProgramOnOwnXServer : public ProgramFromOutside {
 protected:
  void SetUp() override {
    if (XServer::Program().isEmpty()) GTEST_SKIP() << NeedsXvfb;
    ASSERT_FALSE(x_.emplace().Display().isEmpty())
        << "Xvfb did not start: " << x_->Failure().toStdString();
  }

  const QString& Display() const { return x_->Display(); }
  QProcessEnvironment OnXDisplay() const { return ProgramFromOutside::OnXDisplay(Display()); }

 private:
  std::optional<XServer> x_;
};

// The suites, each named after what its tests show.
using StartUpFromATerminal = ProgramFromOutside;
using StartUpOnX11 = ProgramOnOwnXServer;
using DisplayLoss = ProgramFromOutside;
using X11Selection = ProgramOnOwnXServer;

// Runs the built program in environment: it must end by itself with status 1, print nothing on
// standard output and one line on standard error that contains said.
void ExpectOneLineAndStatusOne(const QProcessEnvironment& environment, const QString& said) {
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(HEAPSORT_PROGRAM), {});
  ASSERT_TRUE(program.waitForFinished(30000)) << "the program did not end within 30 s";

  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it ended by itself, not by a signal";
  EXPECT_EQ(program.exitCode(), 1);
  const QString error = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_EQ(error.count(u'\n'), 1) << error.toStdString();
  EXPECT_TRUE(error.endsWith(u'\n'));
  EXPECT_TRUE(error.contains(said)) << error.toStdString();
  EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

// The installed program, started from a terminal without a graphical session.
TEST_F(StartUpFromATerminal, WithoutADisplayTheProgramSaysSoOnOneLineAndExitsWithOne) {
  const char* settings[] = {"unset", "empty"};
  for (const char* setting : settings) {
    SCOPED_TRACE(setting);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(QString::fromLatin1(variable));
      if (std::string_view(setting) == "empty")
        environment.insert(QString::fromLatin1(variable), {});
    }
    ExpectOneLineAndStatusOne(environment, QStringLiteral("needs a graphical session"));
  }
}

// The installed program, started with displays set that are not there, or a platform plugin
// that does not exist: one line that names everything that was tried, and status 1.
TEST_F(StartUpFromATerminal, WhatCouldNotBeOpenedIsNamedOnOneLineAndTheProgramExitsWithOne) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> variables;
    const char* named;
  };
  const Case cases[] = {
      {"X display", {{"DISPLAY", ":99"}}, "display \":99\""},
      {"Wayland display",
       {{"WAYLAND_DISPLAY", "wayland-gone"}},
       "Wayland display \"wayland-gone\""},
      {"Wayland chosen",
       {{"DISPLAY", ":99"}, {"WAYLAND_DISPLAY", "wayland-gone"}, {"QT_QPA_PLATFORM", "wayland"}},
       "Wayland display \"wayland-gone\""},
      {"both displays",
       {{"DISPLAY", ":99"}, {"WAYLAND_DISPLAY", "wayland-gone"}},
       "cannot open the display \":99\" or open the Wayland display \"wayland-gone\""},
      {"no such platform plugin",
       {{"DISPLAY", ":99"}, {"QT_QPA_PLATFORM", "bogus"}},
       "cannot load the platform plugin \"bogus\""},
      {"a list of platforms",
       {{"DISPLAY", ":99"}, {"QT_QPA_PLATFORM", "bogus;xcb:nograb"}},
       "cannot load the platform plugin \"bogus\" or open the display \":99\""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    for (const auto& [variable, value] : test.variables)
      environment.insert(QString::fromLatin1(variable), QString::fromLatin1(value));
    ExpectOneLineAndStatusOne(environment, QString::fromLatin1(test.named));
  }
}

// A stale Wayland socket name beside a working X display: the window opens on X.
TEST_F(StartUpOnX11, AStaleWaylandDisplayBesideAWorkingXDisplayFallsBackToX) {
  QProcessEnvironment environment = OnXDisplay();
  environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-gone"));
  environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(HEAPSORT_PROGRAM), {});
  EXPECT_FALSE(program.waitForFinished(3000)) << "ended with " << program.exitCode() << ": "
                                              << program.readAllStandardError().toStdString();
  program.terminate();
  program.waitForFinished(10000);
}

// The next line the program writes on standard output, without its line break; empty when the
// program ends or deadline passes first.
QByteArray NextLine(QProcess& program, const QDeadlineTimer& deadline) {
  while (!program.canReadLine()) {
    if (!program.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return {};
  }
  return program.readLine().trimmed();
}

// Starts probe (a path) with arguments in environment and waits until deadline for it to say
// "running WINDOW": the main window's X id in window. Fails the test when it does not.
void StartUntilTheWindowRuns(QProcess& program, const char* probe, const QStringList& arguments,
                             const QProcessEnvironment& environment, const QDeadlineTimer& deadline,
                             xcb_window_t& window) {
  program.setProcessEnvironment(environment);
  program.start(QString::fromLocal8Bit(probe), arguments);
  const QByteArray running = NextLine(program, deadline);
  ASSERT_TRUE(running.startsWith("running "))
      << "the window did not come up: " << running.data() << program.readAllStandardError().data();
  window = running.mid(8).toUInt();
}

// After its display was taken away: lets the display-loss probe go on (a sort waits at its
// first report for a line) and checks that it ends by itself by deadline with status 1, said
// all it wrote on standard error and its sort not run to its end.
void ExpectTheProbeToEndSaying(QProcess& program, const QDeadlineTimer& deadline,
                               const QString& said) {
  program.write("go\n");
  ASSERT_TRUE(program.waitForFinished(static_cast<int>(deadline.remainingTime())))
      << "the program did not end";

  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it ended by itself, not by a signal";
  EXPECT_EQ(program.exitCode(), 1);
  EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardError()), said);
  EXPECT_FALSE(program.readAllStandardOutput().contains("sorted")) << "the sort ran to its end";
}

// Kills the X client that owns window, as xkill does; false when the server would not. Until
// the client has flushed its window's creation, the server does not know the window: that is
// tried again.
bool KillClientOwning(const QString& display, xcb_window_t window) {
  xcb_connection_t* connection = xcb_connect(display.toLatin1().constData(), nullptr);
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> owner(connection,
                                                                             &xcb_disconnect);
  const QDeadlineTimer deadline(30000);
  while (xcb_connection_has_error(connection) == 0 && !deadline.hasExpired()) {
    const std::unique_ptr<xcb_generic_error_t, void (*)(void*)> error(
        xcb_request_check(connection, xcb_kill_client_checked(connection, window)), &std::free);
    if (error == nullptr) return true;
    QTest::qWait(50);
  }
  return false;
}

// When the display goes from under the running window, idle or in the middle of a sort, the
// program says so on one line and ends with status 1: no crash, whatever Qt's X11 platform does
// on the way out.
TEST_F(DisplayLoss, TheProgramEndsWithOneLineAndStatusOne) {
  enum class Loss { ServerEnds, ClientKilled };
  struct Case {
    const char* name;
    QStringList step;
    Loss loss;
  };
  const Case cases[] = {
      {"idle, the X server ends", {QStringLiteral("idle")}, Loss::ServerEnds},
      {"idle, killed as xkill does", {QStringLiteral("idle")}, Loss::ClientKilled},
      {"sorting, the X server ends",
       {QStringLiteral("sort"), QStringLiteral("100000")},
       Loss::ServerEnds},
      {"sorting, killed as xkill does",
       {QStringLiteral("sort"), QStringLiteral("100000")},
       Loss::ClientKilled},
  };
  if (XServer::Program().isEmpty()) GTEST_SKIP() << NeedsXvfb;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    XServer x;
    ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not start: " << x.Failure().toStdString();
    QProcess program;
    const QDeadlineTimer deadline(60000);
    xcb_window_t window = XCB_NONE;
    ASSERT_NO_FATAL_FAILURE(StartUntilTheWindowRuns(program, DISPLAY_LOSS_PROBE, test.step,
                                                    OnXDisplay(x.Display()), deadline, window));
    if (test.loss == Loss::ServerEnds) {
      x.Stop();
    } else {
      ASSERT_TRUE(KillClientOwning(x.Display(), window));
    }
    ExpectTheProbeToEndSaying(
        program, deadline,
        "heapsort-demo: lost the connection to the display \"" + x.Display() + "\"\n");
  }
}

// When the Wayland compositor goes from under the running window, idle or in the middle of a
// sort, the program says so on one line, though Qt's platform meets the broken connection on two
// threads at once, and ends with status 1. The race shows in most runs, not all: several of them.
TEST_F(DisplayLoss, WhenTheCompositorEndsTheProgramSaysSoOnOneLineAndEndsWithOne) {
  struct Case {
    const char* name;
    QStringList step;
  };
  const Case cases[] = {
      {"idle, first run", {QStringLiteral("idle")}},
      {"idle, second run", {QStringLiteral("idle")}},
      {"idle, third run", {QStringLiteral("idle")}},
      {"sorting", {QStringLiteral("sort"), QStringLiteral("100000")}},
  };
  if (!Weston::Available()) GTEST_SKIP() << "needs Weston and Xvfb (the testing set installs them)";
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Weston weston;
    ASSERT_TRUE(weston.Running()) << "Weston did not start: " << weston.Failure().toStdString();
    QProcess program;
    const QDeadlineTimer deadline(60000);
    xcb_window_t window = XCB_NONE;  // not needed: the compositor ends instead
    ASSERT_NO_FATAL_FAILURE(StartUntilTheWindowRuns(program, DISPLAY_LOSS_PROBE, test.step,
                                                    weston.ClientEnvironment(), deadline, window));
    weston.Stop();
    ExpectTheProbeToEndSaying(program, deadline,
                              "heapsort-demo: lost the connection to the Wayland display \"" +
                                  Weston::SocketName() + "\"\n");
  }
}

// Qt's platform plugins call exit(1) from inside the message loop when their connection is gone;
// nothing may then be torn down under the loop, and in a sanitizer build the leak checker must not
// report the state the running loop still holds.
TEST_F(DisplayLoss, AnExitFromInsideTheMessageLoopEndsQuietlyWithStatusOne) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(DISPLAY_LOSS_PROBE), {QStringLiteral("exit")});
  ASSERT_TRUE(program.waitForFinished(120000)) << "the program did not end";

  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it ended by itself, not by a signal";
  EXPECT_EQ(program.exitCode(), 1);
  EXPECT_EQ(program.readAllStandardError().toStdString(), "");
}

// Ctrl+A offers the whole text to other X11 programs as the primary selection: xclip reads it,
// byte for byte, from the running window.
TEST_F(X11Selection, CtrlAOffersTheWholeTextToOtherPrograms) {
  const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
  if (xclip.isEmpty()) GTEST_SKIP() << "needs xclip (the testing set installs it)";
  const QByteArray text = "b9\n\xE6\x8E\x92\xE5\xBA\x8F \xF0\x9F\x98\x80\n\n-5\n";

  QProcess program;
  program.setProcessEnvironment(OnXDisplay());
  program.start(QStringLiteral(SELECTION_PROBE), {QString::fromUtf8(text)});
  const QDeadlineTimer deadline(60000);
  const QByteArray said = NextLine(program, deadline);
  ASSERT_EQ(said, "selected") << program.readAllStandardError().toStdString();

  QProcess reader;
  reader.setProcessEnvironment(OnXDisplay());
  reader.start(xclip,
               {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("primary")});
  ASSERT_TRUE(reader.waitForFinished(static_cast<int>(deadline.remainingTime())))
      << "xclip got no answer";
  EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  EXPECT_EQ(reader.readAllStandardOutput(), text);

  program.terminate();
  program.waitForFinished(10000);
}

// A request to close the window, as a window manager makes it, while a paste waits for a program
// that holds the clipboard and never answers: the paste fails, its box is shown, and once the box
// is dismissed the window closes and the program ends with status 0.
TEST_F(X11Selection, AClosingDuringAFailingPasteEndsTheProgramWithZero) {
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> silent(
      xcb_connect(Display().toLatin1().constData(), nullptr), &xcb_disconnect);
  ASSERT_EQ(xcb_connection_has_error(silent.get()), 0);
  const auto atom = [&silent](const char* atomName) {
    const std::unique_ptr<xcb_intern_atom_reply_t, void (*)(void*)> reply(
        xcb_intern_atom_reply(
            silent.get(),
            xcb_intern_atom(silent.get(), 0, static_cast<uint16_t>(std::strlen(atomName)),
                            atomName),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_NONE};
  };
  // An owner of the clipboard that never reads its requests.
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(silent.get())).data;
  const xcb_window_t owner = xcb_generate_id(silent.get());
  xcb_create_window(silent.get(), XCB_COPY_FROM_PARENT, owner, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
  xcb_set_selection_owner(silent.get(), owner, atom("CLIPBOARD"), XCB_CURRENT_TIME);
  const xcb_atom_t protocols = atom("WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");

  QProcess program;
  QProcessEnvironment environment = OnXDisplay();
  // The program ends here, where the leak checker sees what Qt's X11 platform keeps to the end.
  environment.insert(QStringLiteral("LSAN_OPTIONS"),
                     QStringLiteral("suppressions=" PASTE_PROBE_LSAN_SUPPRESSIONS));
  const QDeadlineTimer deadline(60000);
  xcb_window_t window = XCB_NONE;
  ASSERT_NO_FATAL_FAILURE(
      StartUntilTheWindowRuns(program, PASTE_PROBE, {}, environment, deadline, window));
  ASSERT_EQ(NextLine(program, deadline), "pasting");
  QTest::qWait(200);  // the paste waits now, holding input
  xcb_client_message_event_t close{};
  close.response_type = XCB_CLIENT_MESSAGE;
  close.format = 32;
  close.window = window;
  close.type = protocols;
  close.data.data32[0] = deleteWindow;
  close.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(silent.get(), 0, close.window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&close));
  xcb_flush(silent.get());

  const bool ended = program.waitForFinished(20000);
  const QByteArray said = program.readAllStandardOutput();
  if (!ended) program.kill();
  ASSERT_TRUE(ended) << "the window stayed open after the box: " << said.toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_EQ(said.toStdString(),
            "box: Nothing was pasted: the program that holds the clipboard did not answer for 1 "
            "second.\nclosed\n")
      << "the window closes once the box is gone";
}

}  // namespace
