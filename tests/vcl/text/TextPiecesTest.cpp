// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "vcl/text/TextPieces.h"

namespace {

// A text of size bytes that shows where each byte belongs.
std::string Numbered(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t k = 0; k < size; ++k) text[k] = static_cast<char>('a' + k % 23);
  return text;
}

// The pieces of text of the given sizes, in turn.
TTextPieces PiecesOf(const std::string& text, const std::vector<std::size_t>& sizes) {
  return [&text, sizes](const auto& put) {
    std::size_t at = 0;
    for (std::size_t size : sizes) {
      put(std::string_view(text).substr(at, size));
      at += size;
    }
  };
}

// Relayed, pieces of any size arrive whole and in order, each taken on the calling thread.
TEST(RelayPieces, HandsOverEveryByteInOrderToTheCallingThread) {
  constexpr std::size_t Large = std::size_t{1} << 20;
  const std::vector<std::vector<std::size_t>> cases = {{},
                                                       {0},
                                                       {1},
                                                       {0, 5, 0, 7},
                                                       {Large},
                                                       {Large + 1, 3, Large - 1},
                                                       std::vector<std::size_t>(500, 97)};
  for (const std::vector<std::size_t>& sizes : cases) {
    std::size_t total = 0;
    for (std::size_t size : sizes) total += size;
    const std::string text = Numbered(total);
    std::string received;
    bool elsewhere = false;
    const std::thread::id caller = std::this_thread::get_id();
    RelayPieces(PiecesOf(text, sizes), [&](std::string_view piece) {
      elsewhere |= std::this_thread::get_id() != caller;
      received += piece;
    });
    EXPECT_EQ(received, text) << sizes.size() << " pieces";
    EXPECT_FALSE(elsewhere);
  }
}

// A failure in making the pieces is raised once what came before it was taken in.
TEST(RelayPieces, RaisesTheMakersFailure) {
  std::string received;
  const TTextPieces failing = [](const auto& put) {
    put("before");
    throw std::bad_alloc();
  };
  EXPECT_THROW(RelayPieces(failing, [&received](std::string_view piece) { received += piece; }),
               std::bad_alloc);
  EXPECT_EQ(received, "before");
}

// A failure in taking a piece in stops the making and is raised.
TEST(RelayPieces, StopsTheMakerWhenTakingInFails) {
  constexpr int Pieces = 1000;
  std::atomic<int> made = 0;
  const TTextPieces many = [&made](const auto& put) {
    for (int k = 0; k < Pieces; ++k) {
      put("piece");
      ++made;
    }
  };
  int taken = 0;
  EXPECT_THROW(RelayPieces(many,
                           [&taken](std::string_view) {
                             if (++taken == 3) throw std::runtime_error("full");
                           }),
               std::runtime_error);
  EXPECT_LT(made.load(), Pieces);
}

}  // namespace
