// SPDX-License-Identifier: GPL-3.0-or-later
// The memo's numbers as text: the lines read on two threads as on one, and the values written
// back in pieces of whole lines.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/NumberText.h"
#include "support/CaseName.h"

namespace {

// A text of numbers whose middle, where the two threads' halves meet, falls at each kind of
// place, and the value of each of its lines; the values differ, so a line read into the wrong slot
// shows.
struct NumbersCase {
  const char* name;
  std::string_view text;
  std::vector<int> values;
};

class NumbersOnTwoThreads : public testing::TestWithParam<NumbersCase> {};

// Read on two threads, half of the lines each, the lines give the numbers one thread gives, in
// their order, after the values already there, with the same wrap-around into int and short.
TEST_P(NumbersOnTwoThreads, AreTheNumbersOfTheLinesInTheirOrder) {
  const NumbersCase& test = GetParam();
  constexpr int Before = 99;  // a value appended earlier, which stays first

  std::vector<int> ints{Before};
  AppendNumbersOnTwoThreads(test.text, ints);
  std::vector<int> expected{Before};
  expected.insert(expected.end(), test.values.begin(), test.values.end());
  EXPECT_EQ(ints, expected);
  std::vector<int> oneThread{Before};
  AppendNumbers(test.text, oneThread);
  EXPECT_EQ(oneThread, expected);

  std::vector<short> shorts{Before};
  AppendNumbersOnTwoThreads(test.text, shorts);
  std::vector<short> expectedShorts;
  for (int value : expected) expectedShorts.push_back(static_cast<short>(value));
  EXPECT_EQ(shorts, expectedShorts);
}

INSTANTIATE_TEST_SUITE_P(
    Halves, NumbersOnTwoThreads,
    testing::Values(NumbersCase{"Empty", "", {}}, NumbersCase{"OneNumber", "42", {42}},
                    NumbersCase{"NoFinalBreak", "1\n2\n3", {1, 2, 3}},
                    NumbersCase{"MiddleJustBeforeABreak", "123456\n78\n", {123456, 78}},
                    NumbersCase{"MiddleJustAfterABreak", "1234\n5678\n", {1234, 5678}},
                    NumbersCase{"MiddleOnTheLfOfCrLf", "1234\r\n567\r\n", {1234, 567}},
                    NumbersCase{"MiddleOnTheCrOfCrLf", "12345\r\n67\r\n", {12345, 67}},
                    NumbersCase{"MiddleOnALoneCr", "1234\r5678", {1234, 5678}},
                    NumbersCase{"SecondHalfEmpty", "1\n23456789012345", {1, 1972608889}},
                    NumbersCase{"EmptyLinesAtTheMiddle", "12\n\n\n\n34\n", {12, 0, 0, 0, 34}},
                    NumbersCase{"WrapInEitherHalf",
                                "4294967297\n-2147483649\n40000\n70000\n3000000000\n",
                                {1, 2147483647, 40000, 70000, -1294967296}},
                    NumbersCase{
                        "BlanksSignsAndText", " 12x\n+5\nabc\n-7\n\t-0\n", {12, 5, 0, -7, 0}}),
    CaseName());

// The values' lines in pieces of about a piece's bytes, and the pieces as written.
struct PiecesCase {
  const char* name;
  std::size_t pieceBytes;
  std::vector<std::string> pieces;
};

class NumberLinePieces : public testing::TestWithParam<PiecesCase> {};

// Each piece holds whole lines, as many as fit in its bytes at the longest (a line being at most
// MaxNumberChars and a line feed) but at least one, each value as printf's %i writes it; joined,
// the pieces are NumberLinesSize bytes.
TEST_P(NumberLinePieces, HoldWholeLinesAndAddUpToTheirSize) {
  const std::vector<int> values{0, -1, 2147483647, -2147483647 - 1, 40000};
  std::vector<std::string> pieces;
  PutNumberLines(std::span<const int>(values), GetParam().pieceBytes,
                 [&pieces](std::string_view piece) { pieces.emplace_back(piece); });
  EXPECT_EQ(pieces, GetParam().pieces);
  std::size_t size = 0;
  for (const std::string& piece : pieces) size += piece.size();
  EXPECT_EQ(NumberLinesSize(std::span<const int>(values)), size);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, NumberLinePieces,
    testing::Values(PiecesCase{"NoBytesTakeALineEach",
                               0,
                               {"0\n", "-1\n", "2147483647\n", "-2147483648\n", "40000\n"}},
                    PiecesCase{"BelowOneLongestLineTakeALineEach",
                               MaxNumberChars,
                               {"0\n", "-1\n", "2147483647\n", "-2147483648\n", "40000\n"}},
                    PiecesCase{"TwoLongestLinesTakeTwoLines",
                               2 * (MaxNumberChars + 1),
                               {"0\n-1\n", "2147483647\n-2147483648\n", "40000\n"}},
                    PiecesCase{"ManyBytesTakeAllLines",
                               std::size_t{1} << 20,
                               {"0\n-1\n2147483647\n-2147483648\n40000\n"}}),
    CaseName());

// Shorts are written as printf's %hd writes them.
TEST(NumberLinePieces, WriteShortsAsSignedSixteenBitNumbers) {
  const std::vector<short> values{-32768, 32767, -1, 0};
  std::string text;
  PutNumberLines(std::span<const short>(values), 0,
                 [&text](std::string_view piece) { text += piece; });
  EXPECT_EQ(text, "-32768\n32767\n-1\n0\n");
  EXPECT_EQ(NumberLinesSize(std::span<const short>(values)), text.size());
}

}  // namespace
