// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandPasteProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// wl-paste running with arguments, its standard output into a pipe of ours; ended and waited
// for with its owner unless it has ended by itself.
class TPasteProcess {
 public:
  TPasteProcess(const std::string& program, std::vector<std::string> arguments, TFd output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = {const_cast<char*>(Program)};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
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

// A type listing longer than this is no compositor's: wl-paste is taken to have failed.
constexpr std::size_t MostListedBytes = std::size_t{1} << 20;

[[noreturn]] void Fail(TSelection selection, TTransferProblem problem) {
  throw TTransferError(Sentence(selection, problem));
}

// wl-paste's arguments for selection, followed by more.
std::vector<std::string> ArgumentsFor(TSelection selection, std::vector<std::string> more) {
  if (selection == TSelection::Primary) more.insert(more.begin(), "--primary");
  return more;
}

// The names of the types offered for selection, as wl-paste lists them, one a line: none when
// nothing is offered, as wl-paste then fails without a line. Nothing when cancel was requested.
std::optional<std::vector<std::string>> ListedTypes(TSelection selection,
                                                    const TTransferCancel& cancel,
                                                    std::chrono::milliseconds silence) {
  const std::string program = FoundProgram();
  if (program.empty()) Fail(selection, TTransferProblem::Broken);
  auto [readEnd, writeEnd] = TransferPipe();
  TPasteProcess list(program, ArgumentsFor(selection, {"--list-types"}), std::move(writeEnd));
  if (!list.Started()) Fail(selection, TTransferProblem::Broken);
  std::string listed;
  const bool closed =
      ReadPipeUntilClosed(readEnd, selection, cancel, silence, [&](std::string_view bytes) {
        if (listed.size() + bytes.size() > MostListedBytes) {
          Fail(selection, TTransferProblem::Broken);
        }
        listed += bytes;
      });
  if (!closed) return std::nullopt;
  const bool endedWell = list.EndedWell();
  if (listed.empty()) return std::vector<std::string>{};
  if (!endedWell) Fail(selection, TTransferProblem::Broken);
  std::vector<std::string> types;
  std::string_view rest = listed;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    if (end > 0) types.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return types;
}

}  // namespace

bool CanReadThroughWlPaste() {
  return !FoundProgram().empty();
}

std::optional<std::string> ReadThroughWlPaste(TSelection selection, std::string_view type,
                                              const TTransferCancel& cancel,
                                              std::chrono::milliseconds silence) {
  const std::string program = FoundProgram();
  if (program.empty()) Fail(selection, TTransferProblem::Broken);
  auto [readEnd, writeEnd] = TransferPipe();
  // The child holds the write end now.
  TPasteProcess paste(program,
                      ArgumentsFor(selection, {"--no-newline", "--type", std::string(type)}),
                      std::move(writeEnd));
  if (!paste.Started()) Fail(selection, TTransferProblem::Broken);
  std::optional<std::string> bytes = ReadTransferPipe(readEnd, selection, type, cancel, silence);
  if (bytes && !paste.EndedWell()) Fail(selection, TTransferProblem::Broken);
  return bytes;
}

std::optional<std::string> ReadBestTextThroughWlPaste(TSelection selection,
                                                      const TTransferCancel& cancel,
                                                      std::chrono::milliseconds silence) {
  const std::optional<std::vector<std::string>> types = ListedTypes(selection, cancel, silence);
  if (!types || types->empty()) return std::nullopt;  // an empty selection pastes nothing
  const std::string type = BestTextType(*types);
  if (type.empty()) Fail(selection, TTransferProblem::NotText);
  return ReadThroughWlPaste(selection, type, cancel, silence);
}
