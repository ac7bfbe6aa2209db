// Start-up runs once per process, so this suite has its own program, each test runs in a process
// of its own, and the Qt application is made by start-up itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/HeapSortM.h"
#include "support/AllocationFailure.h"
#include "support/MessagePumpProbe.h"
#include "vcl/Application.h"

namespace {

std::vector<int> MemoNumbers() {
  std::vector<int> values;
  const TStrings* lines = Form2->Memo1->Lines();
  for (int i = 0; i < lines->Count(); ++i)
    values.push_back(ParseNumber(AnsiString(lines->Strings(i))));
  return values;
}

TEST(StartUp, ClosingTheWindowDuringASortLetsTheCommandFinishThenReturnsZero) {
  constexpr int Count = 20000;
  struct ShutdownAtEnd {  // as the program's entry does, also when a check fails
    ~ShutdownAtEnd() { Application->Shutdown(); }
  } shutdownAtEnd;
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

TEST(StartUp, AWindowThatCannotBeBuiltIsReportedOnceAndStartUpReturnsZero) {
  struct ShutdownAtEnd {
    ~ShutdownAtEnd() { Application->Shutdown(); }
  } shutdownAtEnd;
  Application->Initialize();
  std::vector<QString> boxes;
  QTimer::singleShot(0, [&boxes] {  // runs inside the error box's own message loop
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes.push_back(box->text());
      box->accept();
    }
  });

  int result;
  {
    // Past the form object itself, the first larger allocation is inside its constructor.
    AllocationFailure failure(1, sizeof(TForm2) + 1);
    result = AppMain();
    EXPECT_TRUE(failure.Fired());
  }

  EXPECT_EQ(result, 0);
  EXPECT_EQ(boxes, std::vector<QString>{QString()}) << "one box, with the empty message";
  EXPECT_EQ(Form2, nullptr);
  EXPECT_EQ(Application->ComponentCount(), 0) << "the half-built window left the application";
}

}  // namespace
