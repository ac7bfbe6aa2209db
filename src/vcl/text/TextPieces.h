// SPDX-License-Identifier: GPL-3.0-or-later
// A text handed over piece by piece, so that a text of hundreds of megabytes can be written
// without ever lying whole in memory beside the copy that receives it.
#pragma once

#include <functional>
#include <string_view>

// Calls put with each piece of the text in order; the pieces, joined, are the text. A piece is
// only valid during its call.
using TTextPieces = std::function<void(const std::function<void(std::string_view piece)>& put)>;

// The pieces of a text that is whole already: one piece.
inline TTextPieces WholeText(std::string_view text) {
  return [text](const auto& put) { put(text); };
}
