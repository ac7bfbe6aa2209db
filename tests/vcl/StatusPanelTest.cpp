// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include "vcl/Form.h"
#include "vcl/StatusBar.h"

namespace {

// A burst of texts, as a sort's progress reports come: the panel takes each at once, its label
// changes at most once per RepaintInterval of the burst (plus the first text, shown at once),
// and once the burst is over the label shows the last text within a bounded wait.
TEST(StatusPanel, TakesEveryTextAtOnceButRedrawsAtMostOncePerInterval) {
  TForm form(nullptr);
  auto* bar = new TStatusBar(&form);  // owned by the form
  TStatusPanel* panel = bar->Panels()->Add(50);
  const QLabel* label = bar->Widget()->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);

  constexpr int Texts = 1000;
  int labelChanges = 0;
  QString shown = label->text();
  QElapsedTimer burst;
  burst.start();
  for (int k = 1; k <= Texts; ++k) {
    panel->SetText(UnicodeString::Format("%d", k));
    EXPECT_EQ(panel->Text(), UnicodeString::Format("%d", k));
    if (label->text() != shown) {
      shown = label->text();
      ++labelChanges;
    }
  }
  const qint64 burstMs = burst.elapsed();

  // The label changes only from inside SetText while no event is processed, so a limit held
  // leaves one change per started interval.
  EXPECT_LE(labelChanges, burstMs / TStatusPanel::RepaintInterval + 1)
      << Texts << " texts in " << burstMs << " ms";
  EXPECT_TRUE(QTest::qWaitFor([label] { return label->text() == QStringLiteral("1000"); }, 5000))
      << "after 5 s the label still shows \"" << label->text().toStdString() << '"';
}

}  // namespace
