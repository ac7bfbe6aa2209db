// SPDX-License-Identifier: GPL-3.0-or-later
// Lines joined again into one UTF-16 text, each followed by CR LF, as TStrings::Text() gives them.
#pragma once

#include <QString>
#include <cstddef>
#include <string_view>

#include "vcl/UnicodeString.h"

namespace text_lines {

// Builds one UTF-16 text of lines, each followed by CR LF, in a buffer sized once.
class CrLfJoiner {
 public:
  // Room for at most `lines` lines of at most `units` units in all; a UTF-8 line counts its
  // bytes, as it never decodes to more units than it has bytes.
  CrLfJoiner(std::size_t lines, std::size_t units);

  // Appends line and CR LF.
  void Add(std::u16string_view line);
  // Appends line, decoded from UTF-8, and CR LF.
  void Add(std::string_view line);

  // The joined text; ends the joining: no line may be added afterwards.
  UnicodeString Take();

 private:
  QString text_;
  char16_t* out_;
};

}  // namespace text_lines
