// SPDX-License-Identifier: GPL-3.0-or-later
#include "TransferRules.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

std::u16string Widened(std::string_view ascii) {
  // Names of types are ASCII by convention; any other byte is shown as the Latin-1 it would be.
  std::u16string wide;
  wide.reserve(ascii.size());
  // Going through unsigned char keeps a byte above 0x7F from being sign-extended where char is
  // signed: 0xE9 becomes U+00E9, not U+FFE9.
  for (const char byte : ascii) wide += static_cast<char16_t>(static_cast<unsigned char>(byte));
  return wide;
}

// "5 seconds", "0.3 seconds", "1 second".
std::u16string Seconds(std::chrono::milliseconds limit) {
  // Rounds to the nearest tenth in integers: 300 ms gives 3 and reads "0.3", 5000 ms gives 50 and
  // reads "5". A limit below 50 ms reads "0 seconds".
  const long long tenths = (limit.count() + 50) / 100;
  std::string number = std::to_string(tenths / 10);
  if (tenths % 10 != 0) number += "." + std::to_string(tenths % 10);
  return Widened(number) + (tenths == 10 ? u" second" : u" seconds");
}

std::u16string Megabytes(std::size_t bytes) {
  constexpr std::size_t Megabyte = 1000 * 1000;
  // Rounds up, so 1,000,001 bytes read as 2 MB; the lower bound of 1 keeps a size of zero from
  // reading "0 MB".
  const std::size_t whole = std::max<std::size_t>(1, (bytes + Megabyte - 1) / Megabyte);
  return Widened(std::to_string(whole)) + u" MB";
}

void AppendLatin1AsUtf8(std::string_view latin1, std::string& utf8) {
  for (const char byte : latin1) {
    const auto unit = static_cast<unsigned char>(byte);
    if (unit < 0x80) {
      utf8 += byte;
    } else {
      // Two bytes hold any unit from 0x80 to 0xFF, the top two bits in the first and the low six
      // in the second: 0xE9 becomes 0xC3 0xA9.
      utf8 += static_cast<char>(0xC0 | (unit >> 6));
      utf8 += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
}

bool IsUtf8TextType(std::string_view name) {
  // The MIME kinds as programs write them: the charset's name is not case-sensitive.
  constexpr std::string_view Plain = "text/plain;charset=";
  if (name == "UTF8_STRING") return true;
  // The 5 is the length of "utf-8". The part before the charset must match exactly, case included;
  // only the charset is lowered below.
  if (name.size() != Plain.size() + 5 || name.substr(0, Plain.size()) != Plain) return false;
  std::string charset(name.substr(Plain.size()));
  std::transform(charset.begin(), charset.end(), charset.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return charset == "utf-8";
}

}  // namespace

TSilenceDeadline::TSilenceDeadline(std::chrono::milliseconds limit)
    : limit_(limit), due_(Clock::now() + limit) {}

void TSilenceDeadline::Progress() {
  // The full limit runs again from now; time left over from the last wait is not added.
  due_ = Clock::now() + limit_;
}

std::chrono::milliseconds TSilenceDeadline::Left() const {
  // Rounding up keeps Passed() false until the deadline is really reached: 0.2 ms left counts as 1
  // ms, not as zero.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(due_ - Clock::now());
  // Passed() compares with zero, and poll() would take a negative timeout as a wait without end.
  return std::max(left, std::chrono::milliseconds{0});
}

TWaitVerdict AfterWaiting(const TSilenceDeadline& deadline, const TTransferCancel& cancel) {
  // The cancel is looked at first, so a person who gives up just as the deadline passes gets no
  // error message.
  if (cancel.Requested()) return TWaitVerdict::Cancelled;
  return deadline.Passed() ? TWaitVerdict::Silent : TWaitVerdict::WaitOn;
}

TTransferError::TTransferError(std::u16string sentence)
    : std::runtime_error("a paste brought no text"), sentence_(std::move(sentence)) {}

std::u16string Sentence(TSelection selection, TTransferProblem problem, std::string_view detail,
                        std::size_t bytes, std::chrono::milliseconds limit) {
  const std::u16string holder = selection == TSelection::Clipboard
                                    ? u"the program that holds the clipboard"
                                    : u"the program that holds the selection";
  std::u16string why;
  switch (problem) {
    case TTransferProblem::NoAnswer:
      why = holder + u" did not answer for " + Seconds(limit);
      break;
    case TTransferProblem::NoText:
      why = holder + u" offered no text";
      break;
    case TTransferProblem::NotText:
      // A type without a name still makes a sentence: "offered data instead of text", against
      // "offered image/png data instead of text".
      why = holder + u" offered " + (detail.empty() ? u"data" : Widened(detail) + u" data") +
            u" instead of text";
      break;
    case TTransferProblem::Broken:
      why = holder + u" broke off the transfer";
      break;
    case TTransferProblem::OutOfMemory:
      why = u"there is not enough memory to paste " + Megabytes(bytes);
      break;
    case TTransferProblem::DisplayLost:
      why = u"the display stopped answering";
      break;
  }
  return u"Nothing was pasted: " + why + u".";
}

TPieceKind KindOfPiece(std::string_view typeName, int format) {
  // The format is tested before the name, so even UTF8_STRING is refused when its units are not 8
  // bits.
  if (format != 8) return TPieceKind::NotText;
  if (IsUtf8TextType(typeName)) return TPieceKind::Utf8;
  return typeName == "STRING" ? TPieceKind::Latin1 : TPieceKind::NotText;
}

std::string BestTextType(const std::vector<std::string>& types) {
  std::string best;
  for (const std::string& type : types) {
    // Only names are known here, so format 8 is assumed; the pieces are checked again with their
    // real format when they arrive.
    const TPieceKind kind = KindOfPiece(type, 8);
    if (kind == TPieceKind::Utf8) return type;
    // Remembered but not returned, as a UTF-8 type may still follow: STRING, then UTF8_STRING,
    // gives UTF8_STRING.
    if (kind == TPieceKind::Latin1 && best.empty()) best = type;
  }
  return best;
}

TTransferText::TTransferText(TSelection selection, std::size_t sizeHint)
    : selection_(selection), sizeHint_(sizeHint) {}

void TTransferText::Append(const TPiece& piece) {
  const TPieceKind kind = KindOfPiece(piece.typeName, piece.format);
  // Each piece is judged by its own type, and refused before any of its bytes join the text.
  if (kind == TPieceKind::NotText) Fail(TTransferProblem::NotText, piece.typeName);
  try {
    if (kind == TPieceKind::Utf8) {
      text_ += piece.bytes;
    } else {
      AppendLatin1AsUtf8(piece.bytes, text_);
    }
  } catch (const std::bad_alloc&) {
    // An append that fails leaves the text as it was.
    const std::size_t needed = std::max(sizeHint_, text_.size() + piece.bytes.size());
    throw TTransferError(Sentence(selection_, TTransferProblem::OutOfMemory, {}, needed));
  }
}

void TTransferText::TakeWhole(std::string_view typeName, int format, std::string bytes) {
  // The move replaces text_, so it is taken only while nothing has been gathered. Empty UTF-8
  // bytes pass here and are refused by Finish().
  if (text_.empty() && KindOfPiece(typeName, format) == TPieceKind::Utf8) {
    text_ = std::move(bytes);  // hundreds of megabytes are not copied again
    return;
  }
  Append({typeName, format, bytes});
}

bool TTransferText::TakeNext(const std::optional<TPiece>& piece) {
  if (!piece) return false;
  // Tested before the type, so the empty piece that ends a transfer may carry any type or format.
  if (piece->bytes.empty()) return true;
  Append(*piece);
  return false;
}

// Callable only on an rvalue, as it moves the text out: the object is spent afterwards.
std::string TTransferText::Finish() && {
  if (text_.empty()) Fail(TTransferProblem::NoText);
  return std::move(text_);
}

void TTransferText::Fail(TTransferProblem problem, std::string_view detail) const {
  // For the user, the larger of what was announced and what had come: the memory a paste of it
  // needs at least.
  const std::size_t bytes = std::max(sizeHint_, text_.size());
  throw TTransferError(Sentence(selection_, problem, detail, bytes));
}

// Throws by itself because Fail() passes no limit on, and the sentence would then name the default
// silence instead of this deadline's.
void TTransferText::FailSilent(const TSilenceDeadline& deadline) const {
  throw TTransferError(Sentence(selection_, TTransferProblem::NoAnswer, {}, 0, deadline.Limit()));
}
