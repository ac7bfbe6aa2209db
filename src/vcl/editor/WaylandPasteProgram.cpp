// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandPasteProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "WaylandPipes.h"

extern char** environ;

namespace {

constexpr const char* Program = "wl-paste";

// The directory of PATH in which Program is, as an executable; empty when none holds it.
std::string FoundProgram() {
  const char* path = std::getenv("PATH");
  std::string_view directories = path != nullptr ? path : "/usr/bin:/bin";
  while (!directories.empty()) {
    const std::size_t colon = directories.find(':');
    const std::string_view directory = directories.substr(0, colon);
    std::string candidate = std::string(directory.empty() ? "." : directory) + '/' + Program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) break;
    directories.remove_prefix(colon + 1);
  }
  return {};
}

// wl-paste running, its standard output into a pipe of ours; ended and waited for with its owner
// unless it has ended by itself.
class TPasteProcess {
 public:
  TPasteProcess(const std::string& program, std::string_view type, TFd output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string typeName(type);
    std::vector<char*> arguments = {const_cast<char*>(Program), const_cast<char*>("--no-newline"),
                                    const_cast<char*>("--type"), typeName.data(), nullptr};
    const int failed =
        posix_spawn(&pid_, program.c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) pid_ = -1;
  }
  ~TPasteProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    Wait();
  }
  TPasteProcess(const TPasteProcess&) = delete;
  TPasteProcess& operator=(const TPasteProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // Waits for wl-paste to end, which its closed output has said it is about to; whether it
  // ended well.
  bool EndedWell() {
    const int status = Wait();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  int Wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

  pid_t pid_ = -1;
};

[[noreturn]] void Fail(TTransferProblem problem) {
  throw TTransferError(Sentence(TSelection::Clipboard, problem));
}

}  // namespace

bool CanReadThroughWlPaste() {
  return !FoundProgram().empty();
}

std::optional<std::string> ReadThroughWlPaste(std::string_view type, const TTransferCancel& cancel,
                                              std::chrono::milliseconds silence) {
  const std::string program = FoundProgram();
  if (program.empty()) Fail(TTransferProblem::Broken);
  auto [readEnd, writeEnd] = TransferPipe();
  TPasteProcess paste(program, type, std::move(writeEnd));  // the child holds the write end now
  if (!paste.Started()) Fail(TTransferProblem::Broken);
  std::optional<std::string> bytes = ReadTransferPipe(readEnd, type, cancel, silence);
  if (bytes && !paste.EndedWell()) Fail(TTransferProblem::Broken);
  return bytes;
}
