// SPDX-License-Identifier: GPL-3.0-or-later
// The rules every paste of another program's text follows, whatever carries the bytes (X11's
// selections today): how long the owner may stay silent, how a person gives up, which pieces are
// text, when a transfer has ended, and what the user is told when it brings nothing to paste.
// A reader of a window system turns its protocol's events into these calls; the rules know no
// window system and no widget, so each reader behaves alike. Internal to the layer.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class TSelection { Clipboard, Primary };

// How long the owner may leave a transfer without a piece: Qt waits as long for its own.
constexpr std::chrono::milliseconds DefaultTransferSilence{5000};

// The deadline of a transfer's silence: it runs from the start of the transfer, or from the last
// piece received. Only a piece counts as progress; whatever else a window system delivers
// meanwhile (other programs' changes on the reader's window, say) leaves it where it was.
class TSilenceDeadline {
 public:
  using Clock = std::chrono::steady_clock;

  explicit TSilenceDeadline(std::chrono::milliseconds limit);

  // A piece, or the owner's answer to a request, has arrived.
  void Progress();
  // The time left until the deadline, zero once it has passed.
  std::chrono::milliseconds Left() const;
  bool Passed() const { return Left().count() == 0; }
  std::chrono::milliseconds Limit() const { return limit_; }

 private:
  std::chrono::milliseconds limit_;
  Clock::time_point due_;
};

// A person's way to give up a transfer (Esc, or a request to close the window), set from any
// thread, seen by the reader at its next wait.
class TTransferCancel {
 public:
  void Cancel() noexcept { requested_.store(true, std::memory_order_relaxed); }
  bool Requested() const noexcept { return requested_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> requested_{false};
};

// A reader waits for its window system at most this long at a time, so that it sees a cancel
// within it.
constexpr std::chrono::milliseconds CancelSeenWithin{50};

// What a reader does after a wait: goes on waiting, stops because a person gave up (nothing is
// pasted and nothing said), or stops because the owner stayed silent past the deadline.
enum class TWaitVerdict { WaitOn, Cancelled, Silent };
TWaitVerdict AfterWaiting(const TSilenceDeadline& deadline, const TTransferCancel& cancel);

// Why a transfer brought nothing to paste; each is told in one sentence (see Sentence).
enum class TTransferProblem {
  NoAnswer,     // the owner stayed silent past the deadline
  NoText,       // it delivered zero bytes
  NotText,      // it delivered something other than text: another type, or not in bytes
  Broken,       // it broke the protocol, or went away, in the middle of the transfer
  OutOfMemory,  // the text does not fit in memory
  DisplayLost,  // the window system itself stopped answering
};

// A transfer that ends without text to paste, with the sentence the user is told. The editor
// keeps its text.
class TTransferError : public std::runtime_error {
 public:
  explicit TTransferError(std::u16string sentence);
  const std::u16string& Sentence() const { return sentence_; }

 private:
  std::u16string sentence_;
};

// What the user is told of problem in a paste from selection. detail names what was offered for
// NotText (a type's name); bytes is the size of the text for OutOfMemory, in whole megabytes,
// rounded up; limit is the silence the owner was allowed, for NoAnswer.
std::u16string Sentence(TSelection selection, TTransferProblem problem,
                        std::string_view detail = {}, std::size_t bytes = 0,
                        std::chrono::milliseconds limit = DefaultTransferSilence);

// What a piece's bytes are, from the name of the type the owner gave them and their format (the
// bits per unit): UTF-8 for UTF8_STRING and the text/plain kinds of UTF-8, Latin-1 for STRING,
// each in format 8 alone; anything else is no text.
enum class TPieceKind { Utf8, Latin1, NotText };
TPieceKind KindOfPiece(std::string_view typeName, int format);
// The best text type among the names of types an owner offers: UTF-8 before Latin-1, the first
// of either as offered; empty when none is text.
std::string BestTextType(const std::vector<std::string>& types);

// A piece of a transfer as the reader found it where the owner puts it.
struct TPiece {
  std::string_view typeName;
  int format = 8;
  std::string_view bytes;
};

// The text of one transfer, gathered piece by piece by the rules above, as UTF-8.
class TTransferText {
 public:
  // sizeHint: the size the owner announced, as far as known; for the user's message alone, as an
  // owner may announce any size.
  explicit TTransferText(TSelection selection, std::size_t sizeHint = 0);

  // The whole text in one piece, its bytes taken over rather than copied when they are UTF-8.
  // Raises TTransferError when it is no text or does not fit.
  void TakeWhole(std::string_view typeName, int format, std::string bytes);
  // The next piece of a transfer in pieces: nothing when none is there (the owner has not written
  // it yet, which is waited for). A piece that is there but empty ends the transfer. Whether the
  // transfer has ended. Raises TTransferError when a piece is no text or does not fit.
  bool TakeNext(const std::optional<TPiece>& piece);

  // The text to paste. Raises TTransferError when there is none: an empty result never replaces
  // the selection.
  std::string Finish() &&;

  // Raises TTransferError for problem, told as Sentence tells it of this transfer.
  [[noreturn]] void Fail(TTransferProblem problem, std::string_view detail = {}) const;
  // The same for a silence past deadline.
  [[noreturn]] void FailSilent(const TSilenceDeadline& deadline) const;

 private:
  void Append(const TPiece& piece);

  TSelection selection_;
  std::size_t sizeHint_;
  std::string text_;
};
