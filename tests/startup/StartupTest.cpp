// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up runs once per process, so this suite has its own program, each test runs in a process
// of its own, and the Qt application is made by start-up itself.
#include <gtest/gtest.h>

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
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/AppMain.h"
#include "app/HeapSortM.h"
#include "support/AllocationFailure.h"
#include "support/MessagePumpProbe.h"
#include "vcl/Application.h"

// Failed checks show texts as text.
void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

std::vector<int> MemoNumbers() {
  std::vector<int> values;
  const TStrings* lines = Form2->Memo1->Lines();
  for (int i = 0; i < lines->Count(); ++i)
    values.push_back(ParseNumber(AnsiString(lines->Strings(i))));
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

struct ShutdownAtEnd {  // as the program's entry does, also when a check fails
  ~ShutdownAtEnd() { Application->Shutdown(); }
};

TEST(StartUp, ClosingTheWindowDuringASortLetsTheCommandFinishThenReturnsZero) {
  constexpr int Count = 20000;
  ShutdownAtEnd shutdownAtEnd;
  Application->Initialize();  // early, so the test can schedule its steps on the loop
  bool shownAtStart = false;
  std::vector<int> initial;
  UnicodeString closedAt;
  std::vector<int> written;

  QTimer::singleShot(0, [&] {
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
  });
  QTimer::singleShot(60000, [] {
    ADD_FAILURE() << "the message loop did not end";
    Application->Terminate();
  });

  EXPECT_EQ(AppMain(), 0);

  EXPECT_TRUE(shownAtStart);
  EXPECT_EQ(initial, (std::vector<int>{2, 5, 1, 7, 6, 5, 4, 9, 10, 3, 3}));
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
  ShutdownAtEnd shutdownAtEnd;
  Application->Initialize();
  ErrorBoxCloser closer;

  int result;
  {
    // Past the form object itself, the first larger allocation is inside its constructor.
    AllocationFailure failure(1, sizeof(TForm2) + 1);
    result = AppMain();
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
  ShutdownAtEnd shutdownAtEnd;
  Application->Initialize();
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
  ShutdownAtEnd shutdownAtEnd;
  Application->Initialize();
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
  ShutdownAtEnd shutdownAtEnd;
  Application->Initialize();
  for (const char* item : {"&Undo", "&Paste", "Select All"}) {
    EXPECT_NE(QCoreApplication::translate("QsciScintilla", item), QString::fromLatin1(item))
        << item << " stays English";
  }
}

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
TEST(StartUp, WithoutADisplayTheProgramSaysSoOnOneLineAndExitsWithOne) {
  const char* settings[] = {"unset", "empty"};
  int argc = 1;
  char name[] = "startup_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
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

// The installed program, started with a display set that is not there: one line that names it,
// and status 1.
TEST(StartUp, AnUnreachableDisplayIsNamedOnOneLineAndTheProgramExitsWithOne) {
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
  };
  int argc = 1;
  char name[] = "startup_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  const QTemporaryDir runtime;  // holds no Wayland socket
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const auto& [variable, value] : test.variables)
      environment.insert(QString::fromLatin1(variable), QString::fromLatin1(value));
    ExpectOneLineAndStatusOne(environment, QString::fromLatin1(test.named));
  }
}

// A stale Wayland socket name beside a working X display: the window opens on X.
TEST(StartUp, AStaleWaylandDisplayBesideAWorkingXDisplayFallsBackToX) {
  const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (server.isEmpty()) GTEST_SKIP() << "needs Xvfb (the packaging set installs it)";
  int argc = 1;
  char name[] = "startup_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  QProcess x;
  x.start(server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp")});
  ASSERT_TRUE(x.waitForReadyRead(20000)) << "Xvfb did not start";
  const QString display = u':' + QString::fromLatin1(x.readAllStandardOutput()).trimmed();
  const QTemporaryDir runtime;

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  environment.insert(QStringLiteral("DISPLAY"), display);
  environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-gone"));
  environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(HEAPSORT_PROGRAM), {});
  EXPECT_FALSE(program.waitForFinished(3000)) << "ended with " << program.exitCode() << ": "
                                              << program.readAllStandardError().toStdString();
  program.terminate();
  program.waitForFinished(10000);
  x.terminate();
  x.waitForFinished(10000);
}

}  // namespace
