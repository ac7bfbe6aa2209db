// SPDX-License-Identifier: GPL-3.0-or-later
// How a paste is cut into slices for the editor, on its own: where each slice ends, the UTF-8 it
// becomes, and its breaks as line feeds. A slice never parts a CR from its LF, nor a surrogate
// from its partner, and a break at the end of a slice is still a break.
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "vcl/editor/PasteText.h"

namespace {

struct SliceCase {
  const char* name;
  std::u16string text;
  std::size_t sliceUnits;
  std::vector<std::string> slices;  // as written, in order
};

class PasteSlices : public testing::TestWithParam<SliceCase> {};

// "|" stands for a call of between: before each slice but the first.
TEST_P(PasteSlices, EndAtWholeCharactersAndWholeBreaks) {
  const SliceCase& c = GetParam();
  std::vector<std::string> calls;
  ForEachPasteSlice(
      QString::fromStdU16String(c.text), c.sliceUnits,
      [&calls](std::string_view slice) { calls.emplace_back(slice); },
      [&calls] { calls.emplace_back("|"); });
  std::vector<std::string> expected;
  for (const std::string& slice : c.slices) {
    if (!expected.empty()) expected.emplace_back("|");
    expected.push_back(slice);
  }
  EXPECT_EQ(calls, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, PasteSlices,
    testing::Values(
        SliceCase{"EmptyTextWritesNothing", u"", 4, {}},
        SliceCase{"ShortTextInOneSlice", u"abc", 4, {"abc"}},
        SliceCase{"WholeSlices", u"abcdefgh", 4, {"abcd", "efgh"}},
        SliceCase{"LfAtTheCut", u"abc\nde", 4, {"abc\n", "de"}},
        SliceCase{"CrLfAcrossTheCutStaysOneBreak", u"abc\r\nde", 4, {"abc\n", "de"}},
        SliceCase{"CrAtTheCutIsABreak", u"abc\rde", 4, {"abc\n", "de"}},
        SliceCase{"CrThenPairAtTheCut", u"abc\r\U0001F600", 4, {"abc\n", "\xF0\x9F\x98\x80"}},
        SliceCase{"TwoCrsAtTheCutAreTwoBreaks", u"ab\r\rcd", 3, {"ab\n", "\ncd"}},
        SliceCase{"CrAtTheEndIsABreak", u"a\rb\r", 8, {"a\nb\n"}},
        SliceCase{"CrLfAtTheEndIsOneBreak", u"a\r\nb\r\n", 3, {"a\n", "b\n"}},
        SliceCase{"SurrogatePairAcrossTheCut", u"abc\U0001F600d", 4, {"abc\xF0\x9F\x98\x80", "d"}},
        SliceCase{
            "FourByteSequenceEndingAtTheCut", u"ab\U0001F600cd", 4, {"ab\xF0\x9F\x98\x80", "cd"}},
        SliceCase{
            "FourByteSequenceStartingAtTheCut", u"abcd\U0001F600", 4, {"abcd", "\xF0\x9F\x98\x80"}},
        SliceCase{"ThreeByteSequenceAtTheCut", u"ab\u6392c", 3, {"ab\xE6\x8E\x92", "c"}},
        SliceCase{
            "SlicesOfOneUnit", u"\U0001F600\r\nx\r", 1, {"\xF0\x9F\x98\x80", "\n", "x", "\n"}},
        SliceCase{"SliceSizeZeroTakesOneUnitAtATime", u"ab", 0, {"a", "b"}},
        // A high surrogate that nothing follows stays alone, three bytes as the layer writes it.
        SliceCase{"LoneHighSurrogateAtTheEnd",
                  std::u16string(u"ab\xD83D", 3),
                  2,
                  {"ab", "\xED\xA0\xBD"}}),
    CaseName());

}  // namespace
