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

// Calls put with each piece of pieces, in order, on this thread, while pieces makes the next ones
// on a thread of its own, each piece copied on the way: making a text's pieces and taking them in
// go on at once, on two cores. Returns once both threads have stopped; raises what either raised,
// put's failure first. A failure in put stops pieces at the next piece it hands over. When no
// thread can be started, pieces runs here with put.
void RelayPieces(const TTextPieces& pieces, const std::function<void(std::string_view piece)>& put);
