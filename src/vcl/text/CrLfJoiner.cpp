// SPDX-License-Identifier: GPL-3.0-or-later
#include "CrLfJoiner.h"

#include <algorithm>
#include <utility>

#include "Utf8.h"

namespace text_lines {

namespace {

// Writes lines through one pointer into a buffer sized up front; no Add checks for room, so the
// constructor's counts must cover all that is added before Take.
constexpr std::size_t CrLfUnits = 2;

char16_t* StartOf(QString& text) {
  return reinterpret_cast<char16_t*>(text.data());
}

char16_t* AppendCrLf(char16_t* out) {
  *out++ = u'\r';
  *out++ = u'\n';
  return out;
}

}  // namespace

CrLfJoiner::CrLfJoiner(std::size_t lines, std::size_t units)
    : text_(static_cast<qsizetype>(units + CrLfUnits * lines), Qt::Uninitialized),
      out_(StartOf(text_)) {}

void CrLfJoiner::Add(std::u16string_view line) {
  out_ = AppendCrLf(std::copy(line.begin(), line.end(), out_));
}

void CrLfJoiner::Add(std::string_view line) {
  out_ = AppendCrLf(DecodeUtf8(line, out_));
}

UnicodeString CrLfJoiner::Take() {
  // Cuts off the unwritten tail: a line of é alone counts 2 bytes, so 4 units are reserved with
  // its break, but only 3 are written.
  text_.truncate(out_ - StartOf(text_));
  out_ = nullptr;
  return UnicodeString(std::exchange(text_, QString()));
}

}  // namespace text_lines
