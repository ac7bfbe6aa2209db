// SPDX-License-Identifier: GPL-3.0-or-later
// The texts whose layout our QScintilla must give exactly as Debian's unpatched one: one line
// each, in every kind of script and every representation the editor draws as a blob.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct MeasuredText {
  const char* name;
  std::string bytes;
};

// A line of at least the length from which the editor keeps its pieces' widths, made of runs
// short enough that both builds measure them as the same pieces: words between tabs.
inline std::string LongLineOfShortRuns() {
  const std::string runs[] = {"heap sort 排序 ", "שלום abc ", "e\u0301te\u0301 ",
                              "😀 ok ",           "AVAV Tea ", "مرحبا 42 "};
  std::string line;
  for (int k = 0; line.size() < 6000; ++k) {
    line += runs[k % 6];
    line += std::to_string(k);
    line += '\t';
  }
  return line;
}

// A line long enough that the editor measures it only where it is shown or asked about, of runs
// between tabs short enough that both builds measure them as the same pieces.
inline std::string LineMeasuredOnDemand() {
  const std::string words[] = {
      "lorem ipsum AVA Tea ", "排序字符串 ", "שלום עולם ", "été ", "😀 𝄞 ", "مرحبا "};
  std::string line;
  for (int k = 0; line.size() < 20'000; ++k) {
    line += words[k % 6];
    line += std::to_string(k);
    line += (k % 4 == 3) ? '\t' : ' ';
  }
  return line;
}

inline void PrintTo(const MeasuredText& text, std::ostream* out) {
  *out << text.name;
}

inline const std::vector<MeasuredText>& MeasuredTexts() {
  static const std::vector<MeasuredText> texts = {
      {"AsciiWords", "The quick brown fox jumps over the lazy dog: AVA, Tea, ffi, 1234567890."},
      {"CjkCharacters", "排序字符串，中文测试；日本語のテキスト、한국어"},
      {"CombiningMarks", "e\u0301 a\u0308 n\u0303 o\u0302\u0323 Z\u0351\u0352\u0353 q\u20DD"},
      {"Arabic", "مرحبا بالعالم ١٢٣"},
      {"Hebrew", "שלום עולם"},
      {"MixedDirections", "abc שלום def مرحبا 42 (x) ghi"},
      {"BeyondBmp", "😀 𝄞 𠀋 👍🏽 ok 🇩🇪"},
      {"Tabs", "a\tbb\tccc\t\tx\t排\ty"},
      {"ControlCharacters", std::string("a\x01"
                                        "b\x1F"
                                        "c\x7F"
                                        "d\x1B"
                                        "e",
                                        10)},
      {"InvalidUtf8", "ok\xC3(\xA9 \xF0\x9F\x98 end\xFF\xFE x\xE6\x8E"},
      {"LongLineOfShortRuns", LongLineOfShortRuns()},
      {"LineMeasuredOnDemand", LineMeasuredOnDemand()},
  };
  return texts;
}
