// SPDX-License-Identifier: GPL-3.0-or-later
// STAND-IN, TO BE DELETED ON MERGING: the transfer's rules (TransferRules.h), cut down to what the
// Wayland reader calls, with the same names and contracts, until that header reaches this branch.
// Delete this file and include "TransferRules.h" in its place. Internal to the layer.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "SelectionTransfer.h"  // TSelection

// How long the owner may leave a transfer without a piece.
constexpr std::chrono::milliseconds DefaultTransferSilence{5000};

// Runs from the start of the transfer, or from the last piece received.
class TSilenceDeadline {
 public:
  using Clock = std::chrono::steady_clock;
  explicit TSilenceDeadline(std::chrono::milliseconds limit)
      : limit_(limit), due_(Clock::now() + limit) {}
  void Progress() { due_ = Clock::now() + limit_; }
  std::chrono::milliseconds Left() const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due_ - Clock::now());
    return std::max(left, std::chrono::milliseconds{0});
  }
  bool Passed() const { return Left().count() == 0; }
  std::chrono::milliseconds Limit() const { return limit_; }

 private:
  std::chrono::milliseconds limit_;
  Clock::time_point due_;
};

// A person's or the program's way to give a transfer up, set from any thread.
class TTransferCancel {
 public:
  void Cancel() noexcept { requested_.store(true, std::memory_order_relaxed); }
  bool Requested() const noexcept { return requested_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> requested_{false};
};

constexpr std::chrono::milliseconds CancelSeenWithin{50};

enum class TWaitVerdict { WaitOn, Cancelled, Silent };
inline TWaitVerdict AfterWaiting(const TSilenceDeadline& deadline, const TTransferCancel& cancel) {
  if (cancel.Requested()) return TWaitVerdict::Cancelled;
  return deadline.Passed() ? TWaitVerdict::Silent : TWaitVerdict::WaitOn;
}

enum class TTransferProblem { NoAnswer, NoText, NotText, Broken, OutOfMemory, DisplayLost };

class TTransferError : public std::runtime_error {
 public:
  explicit TTransferError(std::u16string sentence)
      : std::runtime_error("a paste brought no text"), sentence_(std::move(sentence)) {}
  const std::u16string& Sentence() const { return sentence_; }

 private:
  std::u16string sentence_;
};

inline std::u16string Sentence(TSelection, TTransferProblem problem, std::string_view = {},
                               std::size_t = 0,
                               std::chrono::milliseconds = DefaultTransferSilence) {
  const std::u16string holder = u"the program that holds the clipboard";
  std::u16string why;
  switch (problem) {
    case TTransferProblem::NoAnswer:
      why = holder + u" did not answer in time";
      break;
    case TTransferProblem::NoText:
      why = holder + u" offered no text";
      break;
    case TTransferProblem::NotText:
      why = holder + u" offered data instead of text";
      break;
    case TTransferProblem::Broken:
      why = holder + u" broke off the transfer";
      break;
    case TTransferProblem::OutOfMemory:
      why = u"there is not enough memory to paste it";
      break;
    case TTransferProblem::DisplayLost:
      why = u"the display stopped answering";
      break;
  }
  return u"Nothing was pasted: " + why + u".";
}

enum class TPieceKind { Utf8, Latin1, NotText };
inline TPieceKind KindOfPiece(std::string_view typeName, int format) {
  if (format != 8) return TPieceKind::NotText;
  if (typeName == "UTF8_STRING" || typeName == "text/plain;charset=utf-8") return TPieceKind::Utf8;
  return typeName == "STRING" ? TPieceKind::Latin1 : TPieceKind::NotText;
}

struct TPiece {
  std::string_view typeName;
  int format = 8;
  std::string_view bytes;
};

class TTransferText {
 public:
  explicit TTransferText(TSelection selection, std::size_t sizeHint = 0)
      : selection_(selection), sizeHint_(sizeHint) {}
  // Nothing there: wait on. An empty piece ends the transfer. Whether it has ended.
  bool TakeNext(const std::optional<TPiece>& piece) {
    if (!piece) return false;
    if (piece->bytes.empty()) return true;
    Append(*piece);
    return false;
  }
  // Raises when there is no text: an empty result never replaces the selection.
  std::string Finish() && {
    if (text_.empty()) Fail(TTransferProblem::NoText);
    return std::move(text_);
  }
  [[noreturn]] void Fail(TTransferProblem problem, std::string_view detail = {}) const {
    throw TTransferError(Sentence(selection_, problem, detail, std::max(sizeHint_, text_.size())));
  }
  [[noreturn]] void FailSilent(const TSilenceDeadline& deadline) const {
    throw TTransferError(Sentence(selection_, TTransferProblem::NoAnswer, {}, 0, deadline.Limit()));
  }

 private:
  void Append(const TPiece& piece) {
    const TPieceKind kind = KindOfPiece(piece.typeName, piece.format);
    if (kind == TPieceKind::NotText) Fail(TTransferProblem::NotText, piece.typeName);
    try {
      if (kind == TPieceKind::Utf8) {
        text_ += piece.bytes;
      } else {
        for (const char byte : piece.bytes) {
          const auto unit = static_cast<unsigned char>(byte);
          if (unit < 0x80) {
            text_ += byte;
          } else {
            text_ += static_cast<char>(0xC0 | (unit >> 6));
            text_ += static_cast<char>(0x80 | (unit & 0x3F));
          }
        }
      }
    } catch (const std::bad_alloc&) {
      Fail(TTransferProblem::OutOfMemory);
    }
  }

  TSelection selection_;
  std::size_t sizeHint_;
  std::string text_;
};
