// SPDX-License-Identifier: GPL-3.0-or-later
// The worked example: the eleven numbers the memo starts with, their sorted forms, and what the
// heap sort does with them under an ascending comparator. Pinned once, for every suite that
// follows the example through its own layer. Standard library only, for the core's tests too.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace worked_example {

inline std::vector<int> Values() {
  return {2, 5, 1, 7, 6, 5, 4, 9, 10, 3, 3};
}
inline std::vector<int> Ascending() {
  return {1, 2, 3, 3, 4, 5, 5, 6, 7, 9, 10};
}
inline std::vector<int> Descending() {
  return {10, 9, 7, 6, 5, 5, 4, 3, 3, 2, 1};
}

// Under an ascending comparator: the comparator's calls, the output order phase 2 finds (element
// indices, smallest value first) and phase 3's exchanges, in turn.
constexpr int Comparisons = 25;
inline std::vector<int> Order() {
  return {2, 0, 9, 10, 6, 1, 5, 4, 3, 7, 8};
}
inline std::vector<std::pair<int, int>> Exchanges() {
  return {{0, 2}, {1, 2}, {2, 9}, {3, 10}, {4, 6}, {5, 9}, {6, 9}, {7, 9}, {8, 10}};
}

// values as the lines of a text, in decimal.
inline std::vector<std::u16string> AsLines(const std::vector<int>& values) {
  std::vector<std::u16string> lines;
  for (const int value : values) {
    const std::string digits = std::to_string(value);
    lines.emplace_back(digits.begin(), digits.end());
  }
  return lines;
}

}  // namespace worked_example
