// SPDX-License-Identifier: GPL-3.0-or-later
// Fails each large C allocation of a click in turn, each in a process of its own: whatever the
// allocation, the click ends with the old text and one report, or with the sorted text and none;
// never with a crash.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "support/CaseName.h"

namespace {

struct ProbeCase {
  const char* name;
  int command;
};

class FailingCAllocations : public testing::TestWithParam<ProbeCase> {};

TEST_P(FailingCAllocations, LeaveTheOldTextWithAReportOrTheSortedTextWithout) {
  constexpr int Lines = 300000;
  int nth = 1;
  for (;; ++nth) {
    QProcess probe;
    probe.start(QStringLiteral(WRITE_BACK_PROBE), {QString::number(GetParam().command),
                                                   QString::number(Lines), QString::number(nth)});
    ASSERT_TRUE(probe.waitForFinished(120000)) << "allocation " << nth << ": no end in 2 minutes";
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit) << "allocation " << nth << ": crashed";
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    const QString outcome = QString::fromLatin1(probe.readAllStandardOutput()).trimmed();
    if (outcome == QStringLiteral("fired 0 reports 0 old 0 sorted 1")) break;
    EXPECT_TRUE(outcome == QStringLiteral("fired 1 reports 1 old 1 sorted 0") ||
                outcome == QStringLiteral("fired 1 reports 0 old 0 sorted 1"))
        << "allocation " << nth << ": " << outcome.toStdString();
  }
  EXPECT_GT(nth, 3) << "too few large allocations: the test no longer reaches them";
}

INSTANTIATE_TEST_SUITE_P(Commands, FailingCAllocations,
                         testing::Values(ProbeCase{"Integer", 1}, ProbeCase{"Short", 2},
                                         ProbeCase{"Strings", 3}),
                         CaseName());

}  // namespace
