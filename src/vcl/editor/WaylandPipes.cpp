// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandPipes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <vector>

namespace {

// One read takes at most this much: as much as the pipe is asked to hold, so that a fast writer
// fills it between two of our wake-ups.
constexpr std::size_t ReadBytes = std::size_t{1} << 20;

// Asks the kernel for a pipe of ReadBytes: 16 times fewer wake-ups than its default 64 KiB for a
// text of hundreds of megabytes. A refusal (a limit set lower) leaves the default, which works.
void WidenPipe(int fd) {
  (void)::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(ReadBytes));
}

int PollMs(std::chrono::milliseconds left) {
  return static_cast<int>(std::min(left, CancelSeenWithin).count());
}

// Waits until fd is ready for events, at most CancelSeenWithin or what is left of deadline;
// whether it is (a hang-up or an error counts as ready: the next call tells which).
bool AwaitReady(int fd, short events, const TSilenceDeadline& deadline) {
  pollfd waiting{fd, events, 0};
  const int ready = ::poll(&waiting, 1, PollMs(deadline.Left()));
  return ready > 0;
}

// Blocks SIGPIPE on this thread for its lifetime, so that a write to a reader that has gone
// answers EPIPE instead of ending the program, and discards a SIGPIPE raised meanwhile.
class TSigPipeHeld {
 public:
  TSigPipeHeld() noexcept {
    sigemptyset(&pipeOnly_);
    sigaddset(&pipeOnly_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly_, &before_);
  }
  ~TSigPipeHeld() {
    const timespec now{0, 0};
    while (sigtimedwait(&pipeOnly_, nullptr, &now) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  TSigPipeHeld(const TSigPipeHeld&) = delete;
  TSigPipeHeld& operator=(const TSigPipeHeld&) = delete;

 private:
  sigset_t pipeOnly_{};
  sigset_t before_{};
};

}  // namespace

void TFd::Close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::pair<TFd, TFd> TransferPipe() {
  std::array<int, 2> ends{};
  if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
    throw TTransferError(Sentence(TSelection::Clipboard, TTransferProblem::Broken));
  }
  TFd readEnd(ends[0]);
  TFd writeEnd(ends[1]);
  ::fcntl(readEnd.Get(), F_SETFL, O_NONBLOCK);
  WidenPipe(readEnd.Get());
  return {std::move(readEnd), std::move(writeEnd)};
}

bool ReadPipeUntilClosed(const TFd& pipe, TSelection selection, const TTransferCancel& cancel,
                         std::chrono::milliseconds silence,
                         const std::function<void(std::string_view)>& take) {
  TSilenceDeadline deadline(silence);
  std::vector<char> piece(ReadBytes);
  for (;;) {
    const ssize_t got = ::read(pipe.Get(), piece.data(), piece.size());
    if (got > 0) {
      deadline.Progress();
      take({piece.data(), static_cast<std::size_t>(got)});
      continue;
    }
    if (got == 0) return true;  // the writer closed its end: the transfer has ended
    if (errno == EINTR) continue;
    if (errno != EAGAIN) throw TTransferError(Sentence(selection, TTransferProblem::Broken));
    if (AwaitReady(pipe.Get(), POLLIN, deadline)) continue;
    switch (AfterWaiting(deadline, cancel)) {
      case TWaitVerdict::WaitOn:
        break;
      case TWaitVerdict::Cancelled:
        return false;
      case TWaitVerdict::Silent:
        throw TTransferError(
            Sentence(selection, TTransferProblem::NoAnswer, {}, 0, deadline.Limit()));
    }
  }
}

std::optional<std::string> ReadTransferPipe(const TFd& pipe, TSelection selection,
                                            std::string_view type, const TTransferCancel& cancel,
                                            std::chrono::milliseconds silence) {
  TTransferText text(selection);
  const bool closed =
      ReadPipeUntilClosed(pipe, selection, cancel, silence, [&text, type](std::string_view bytes) {
        text.TakeNext(TPiece{type, 8, bytes});
      });
  if (!closed) return std::nullopt;
  text.TakeNext(TPiece{type, 8, {}});
  return std::move(text).Finish();
}

void WriteTransferPipe(TFd pipe, std::string_view bytes, std::stop_token stop,
                       std::chrono::milliseconds silence) {
  const TSigPipeHeld held;
  ::fcntl(pipe.Get(), F_SETFL, O_NONBLOCK);
  TSilenceDeadline deadline(silence);
  while (!bytes.empty() && !stop.stop_requested()) {
    const ssize_t put = ::write(pipe.Get(), bytes.data(), std::min(bytes.size(), ReadBytes));
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
      deadline.Progress();
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno != EAGAIN) return;  // the reader has gone: EPIPE
    if (!AwaitReady(pipe.Get(), POLLOUT, deadline) && deadline.Passed()) return;
  }
}
