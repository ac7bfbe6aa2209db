// SPDX-License-Identifier: GPL-3.0-or-later
// The two ends of a Wayland clipboard transfer, which go through a pipe between the programs: the
// bytes read from another program's, by the transfer's rules, and the bytes written to a reader
// of ours. Either blocks its thread only, never the window's. Touches no widget and no Wayland
// object. Internal to the layer.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

#include "TransferRules.h"

// A file descriptor, closed with its owner.
class TFd {
 public:
  explicit TFd(int fd = -1) noexcept : fd_(fd) {}
  ~TFd() { Close(); }
  TFd(TFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TFd& operator=(TFd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const noexcept { return fd_; }
  void Close() noexcept;

 private:
  int fd_;
};

// A pipe for a transfer: its read end and its write end, both closed on exec, the read end not
// blocking. Raises TTransferError (Broken) when none can be made.
std::pair<TFd, TFd> TransferPipe();

// Hands take each read of what a writer puts into pipe, until the writer closes its end (true)
// or cancel is requested (false); the silence deadline runs from the last read. Raises
// TTransferError, told of selection, when the writer stays silent for silence or the pipe
// breaks, and whatever take raises.
bool ReadPipeUntilClosed(const TFd& pipe, TSelection selection, const TTransferCancel& cancel,
                         std::chrono::milliseconds silence,
                         const std::function<void(std::string_view)>& take);

// The text another program writes into pipe from selection, as type (a text type the rules
// take), gathered by the rules until the writer closes its end: each read a piece, the silence
// deadline running from the last one. Nothing when cancel was requested. Raises TTransferError
// when the writer stays silent for silence, the pipe breaks, the text is empty or does not fit.
std::optional<std::string> ReadTransferPipe(const TFd& pipe, TSelection selection,
                                            std::string_view type, const TTransferCancel& cancel,
                                            std::chrono::milliseconds silence);

// Writes bytes into pipe for a reader, without blocking the thread past a poll of at most
// CancelSeenWithin, until all are written, the reader closes its end or stops reading for
// silence, or stop is requested; then closes the pipe. Raises nothing; a SIGPIPE it causes is
// taken on this thread and discarded.
void WriteTransferPipe(TFd pipe, std::string_view bytes, std::stop_token stop,
                       std::chrono::milliseconds silence);
