#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "vcl/Form.h"
#include "vcl/StatusBar.h"

namespace {

TEST(StatusPanel, TakesEveryTextAtOnceAndEndsUpShowingTheLast) {
  TForm form(nullptr);
  auto* bar = new TStatusBar(&form);  // owned by the form
  TStatusPanel* panel = bar->Panels()->Add(50);
  const QLabel* label = bar->Widget()->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);

  for (int k = 0; k <= 1000; ++k) {
    panel->SetText(UnicodeString::Format("%d", k));
    EXPECT_EQ(panel->Text(), UnicodeString::Format("%d", k));
  }
  EXPECT_TRUE(QTest::qWaitFor([label] { return label->text() == QStringLiteral("1000"); }, 5000))
      << label->text().toStdString();
}

}  // namespace
