// SPDX-License-Identifier: GPL-3.0-or-later
// Painting when no thread can be created, and when other threads' allocations fail, each in a
// process of its own: the paint ends, the program neither aborted nor waiting for good.
#include <gtest/gtest.h>

#include <QProcess>
#include <ostream>
#include <string>

namespace {

// Long enough for a loaded machine to start the program and paint; a paint that waits for a
// thread that never came waits for good.
constexpr int PaintMilliseconds = 30000;

std::string Outcome(QProcess& probe) {
  if (!probe.waitForFinished(PaintMilliseconds)) {
    probe.kill();
    probe.waitForFinished();
    return "hang";
  }
  if (probe.exitStatus() == QProcess::CrashExit) {
    return probe.readAllStandardError().contains("terminate\n") ? "abort" : "crash";
  }
  if (probe.exitCode() != 0) return "exit " + std::to_string(probe.exitCode());
  return probe.readAllStandardOutput().trimmed().toStdString();
}

struct Failure {
  const char* name;
  const char* probeArgument;
};

void PrintTo(const Failure& failure, std::ostream* out) {
  *out << failure.name;
}

class PaintThreads : public testing::TestWithParam<Failure> {};

TEST_P(PaintThreads, PaintEndsWithoutThreadsToBeHad) {
  QProcess probe;
  probe.start(QStringLiteral(PAINT_THREADS_PROBE), {QString::fromLatin1(GetParam().probeArgument)});
  EXPECT_EQ(Outcome(probe), "painted");
}

INSTANTIATE_TEST_SUITE_P(Failing, PaintThreads,
                         testing::Values(Failure{"NoThreadCreated", "creation"},
                                         Failure{"OtherThreadsAllocations", "allocations"}),
                         [](const testing::TestParamInfo<Failure>& failure) {
                           return std::string(failure.param.name);
                         });

}  // namespace
