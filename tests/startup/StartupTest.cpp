// Start-up runs once per process, so this suite has its own program and its own Qt application,
// made by start-up itself.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/HeapSortM.h"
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

}  // namespace
