// SPDX-License-Identifier: GPL-3.0-or-later
// A server that is installed but does not serve must fail its tests with what was started, what
// it said and how long it was waited for: here ServerProcess starts small shell programs that
// behave as broken servers do (what they say on standard error is not in their command line), and
// OwnDisplayStart turns such a failure into a failed test.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <ostream>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/CoreApplication.h"
#include "support/OwnDisplayStart.h"
#include "support/ServerProcess.h"

namespace {

// A server it stands for serves once it has written a line on standard output.
bool WroteALine(QProcess& server) {
  return server.canReadLine();
}

struct StartCase {
  const char* name;
  QString program;
  QStringList arguments;
  int waitMs;
  bool serves;
  // What Failure() must say, each piece somewhere in it; nothing when it serves.
  std::vector<std::string> said;
};

const QString Shell = QStringLiteral("/bin/sh");

QStringList Script(const char* script) {
  return {QStringLiteral("-c"), QString::fromLatin1(script)};
}

// Failed checks name the case.
void PrintTo(const StartCase& test, std::ostream* out) {
  *out << test.name;
}

class ServerStart : public testing::TestWithParam<StartCase> {
 protected:
  const CoreApplication application_{"support_tests"};
};

TEST_P(ServerStart, ServesOrSaysWhyNot) {
  const StartCase& test = GetParam();
  ServerProcess server;
  const bool serves = server.Start(test.program, test.arguments, WroteALine, test.waitMs);

  const std::string failure = server.Failure().toStdString();
  EXPECT_EQ(serves, test.serves);
  EXPECT_EQ(failure.empty(), test.serves) << failure;
  for (const std::string& piece : test.said)
    EXPECT_NE(failure.find(piece), std::string::npos) << failure << "\nlacks: " << piece;
  server.Stop();
  EXPECT_FALSE(server.Running());
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ServerStart,
    testing::Values(
        StartCase{"Serving", Shell, Script("echo ready; exec sleep 30"), 30000, true, {}},
        StartCase{"ExitingAtOnce",
                  Shell,
                  Script("printf 'cannot open the %s\\n' socket >&2; exit 3"),
                  30000,
                  false,
                  {"\"/bin/sh -c ", "ended with exit code 3 after ", " ms, without serving",
                   "cannot open the socket"}},
        StartCase{"Crashing",
                  Shell,
                  Script("printf 'fatal: caught %s\\n' signal >&2; kill -KILL $$"),
                  30000,
                  false,
                  {"crashed after", "fatal: caught signal"}},
        StartCase{"SilentAndNeverServing",
                  Shell,
                  Script("exec sleep 30"),
                  300,
                  false,
                  {"\"/bin/sh -c exec sleep 30\" did not serve within 300 ms",
                   "nothing on standard error"}},
        StartCase{"NotThere",
                  QStringLiteral("/nonexistent/server"),
                  {QStringLiteral("-x")},
                  30000,
                  false,
                  {"\"/nonexistent/server -x\" could not be started"}}),
    CaseName());

// Only the end of a long standard error is told: a server's last lines say why it gave up.
TEST(ServerFailure, TellsTheEndOfALongStandardError) {
  const CoreApplication application{"support_tests"};
  ServerProcess server;
  ASSERT_FALSE(
      server.Start(Shell,
                   Script("i=0; while [ $i -lt 2000 ]; do echo \"line $i\" >&2; i=$((i+1)); done; "
                          "echo 'the last words' >&2; exit 1"),
                   WroteALine));
  const std::string failure = server.Failure().toStdString();
  EXPECT_TRUE(failure.ends_with("the last words")) << failure;
  EXPECT_EQ(failure.find("line 0\n"), std::string::npos) << failure;
  EXPECT_LT(failure.size(), 2500U);
}

void RequireAServerThatDidNotStart() {
  OwnDisplayStart start("needs Xvfb");
  start.Failed("\"Xvfb -displayfd 1\" ended with exit code 1");
  start.RequireIt();
}

void RequireAServingDisplay() {
  OwnDisplayStart start("needs Xvfb");
  start.Served();
  start.RequireIt();
}

// A display whose server is installed and did not start fails the test that needs it, with the
// reason; one that serves lets it run.
TEST(OwnDisplay, ThatDidNotStartFailsTheTestSayingWhy) {
  EXPECT_FATAL_FAILURE(RequireAServerThatDidNotStart(),
                       "the display did not start: \"Xvfb -displayfd 1\" ended with exit code 1");
  RequireAServingDisplay();
  EXPECT_FALSE(IsSkipped());
  EXPECT_FALSE(HasFailure());
}

}  // namespace
