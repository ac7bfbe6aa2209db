// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CaseName.h"
#include "vcl/text/CrLfJoiner.h"
#include "vcl/text/LineBreaks.h"
#include "vcl/text/Utf8.h"

namespace {

// The text is given in UTF-16 only; the tests derive its UTF-8 form. A CR LF counts once in breaks
// and once in crLfs, so "\r\r\n" has 2 breaks, of which 1 is a CR LF.
struct LinesCase {
  const char* name;
  std::u16string text;
  std::vector<std::u16string> lines;
  std::size_t breaks;
  std::size_t crLfs;
};

class TextLines : public testing::TestWithParam<LinesCase> {
 protected:
  // Copies each line into a string of its own; the generic lambda lets one body serve both
  // character types.
  template <class Char>
  static std::vector<std::basic_string<Char>> Split(std::basic_string_view<Char> text) {
    std::vector<std::basic_string<Char>> lines;
    text_lines::ForEachLine(text, [&lines](auto line) { lines.emplace_back(line); });
    return lines;
  }

  static std::string Utf8(std::u16string_view units) {
    std::string bytes;
    AppendUtf8(units, bytes);
    return bytes;
  }
};

// UTF-16 and UTF-8 split and count alike, as the list and the editors rely on.
TEST_P(TextLines, SplitAndCountTheSameBreaksInUtf16AndUtf8) {
  const LinesCase& c = GetParam();
  EXPECT_EQ(Split(std::u16string_view(c.text)), c.lines);
  const std::string bytes = Utf8(c.text);
  std::vector<std::string> utf8Lines;
  // Encoding line by line gives the expected split of the encoded text, since the bytes of CR and
  // LF never occur inside a longer UTF-8 sequence.
  for (const std::u16string& line : c.lines) utf8Lines.push_back(Utf8(line));
  EXPECT_EQ(Split(std::string_view(bytes)), utf8Lines);

  for (const text_lines::Breaks breaks : {text_lines::CountBreaks(std::u16string_view(c.text)),
                                          text_lines::CountBreaks(std::string_view(bytes))}) {
    EXPECT_EQ(breaks.count, c.breaks);
    EXPECT_EQ(breaks.crLfs, c.crLfs);
    // Text after the last break makes one line more than there are breaks: "a\rb\nc" has 2 breaks
    // and 3 lines, "a\r\nb\r\n" has 2 of each.
    EXPECT_LE(c.lines.size(), breaks.count + 1);
  }
}

// Every line, the last one included, is followed by CR LF, whichever form it comes in.
TEST_P(TextLines, JoinEveryLineWithCrLfFromUtf16AndFromUtf8) {
  const LinesCase& c = GetParam();
  std::u16string expected;
  std::size_t units = 0;
  for (const std::u16string& line : c.lines) {
    expected += line + u"\r\n";
    units += line.size();
  }

  // The joiner is given the number of lines and their total size without breaks, in units of the
  // form it will be fed.
  text_lines::CrLfJoiner fromUtf16(c.lines.size(), units);
  std::size_t bytes = 0;
  for (const std::u16string& line : c.lines) {
    fromUtf16.Add(std::u16string_view(line));
    bytes += Utf8(line).size();
  }
  EXPECT_EQ(fromUtf16.Take().View(), expected);

  // Here the size is in bytes, which can exceed the UTF-16 units produced. The lines of
  // NonAsciiAndAPair take 2 + 4 + 3 = 9 bytes but only 4 units, and the result must still be just
  // those 4 and three CR LF pairs.
  text_lines::CrLfJoiner fromUtf8(c.lines.size(), bytes);
  // The encoded string is a temporary that ends with this statement, so Add cannot leave its
  // reading of the bytes until Take.
  for (const std::u16string& line : c.lines) fromUtf8.Add(std::string_view(Utf8(line)));
  EXPECT_EQ(fromUtf8.Take().View(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextLines,
    testing::Values(LinesCase{"Empty", u"", {}, 0, 0}, LinesCase{"NoBreak", u"a", {u"a"}, 0, 0},
                    LinesCase{"FinalBreakAddsNoLine", u"a\r\nb\r\n", {u"a", u"b"}, 2, 2},
                    LinesCase{"LoneCrAndLoneLf", u"a\rb\nc", {u"a", u"b", u"c"}, 2, 0},
                    LinesCase{"OnlyABreak", u"\n", {u""}, 1, 0},
                    LinesCase{"LfThenCrIsTwoBreaks", u"a\n\rb", {u"a", u"", u"b"}, 2, 0},
                    LinesCase{"CrThenCrLf", u"\r\r\n", {u"", u""}, 2, 1},
                    LinesCase{"NonAsciiAndAPair",
                              u"\u00E9\n\U0001F600\r\n\u6392",
                              {u"\u00E9", u"\U0001F600", u"\u6392"},
                              2,
                              1}),
    CaseName());

}  // namespace
