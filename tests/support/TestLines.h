// SPDX-License-Identifier: GPL-3.0-or-later
// Lines for the editors in the window's tests: as many as a test asks for, in no order, the same
// on every run.
#pragma once

#include <string>
#include <vector>

namespace test_lines {

// count numbers from -10000 to 10010, within 16 bits so that both numeric commands read the same
// values, each a step of 7919 (mod 20011) from the one before.
inline std::vector<std::u16string> Numbers(int count) {
  std::vector<std::u16string> lines;
  for (int k = 0; k < count; ++k) {
    const std::string text = std::to_string((k * 7919) % 20011 - 10000);
    lines.emplace_back(text.begin(), text.end());
  }
  return lines;
}

// count lines of numbers of up to six digits, or with words the numbers' digits spelled as
// letters, in mixed case; long enough together that the editors lay their new text out on a
// worker thread.
inline std::vector<std::u16string> NumbersOrWords(int count, bool words) {
  std::vector<std::u16string> lines;
  unsigned state = 12345;
  for (int k = 0; k < count; ++k) {
    state = state * 1103515245u + 12345u;
    const int value = static_cast<int>(state >> 8) % 2000001 - 1000000;
    std::string text = std::to_string(value);
    if (words) {
      for (char& c : text) c = static_cast<char>((c == '-' ? 'q' : 'A' + (c - '0')) + (k % 2) * 32);
    }
    lines.emplace_back(text.begin(), text.end());
  }
  return lines;
}

// Lines of decimal numbers as the numbers.
inline std::vector<int> AsInts(const std::vector<std::u16string>& lines) {
  std::vector<int> values;
  for (const auto& line : lines) values.push_back(std::stoi(std::string(line.begin(), line.end())));
  return values;
}

}  // namespace test_lines
