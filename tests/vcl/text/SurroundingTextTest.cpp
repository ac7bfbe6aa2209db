// SPDX-License-Identifier: GPL-3.0-or-later
// What an input method is told around the caret: the caret's line cut to a few characters either
// side at whole characters, positions that fit the text answered, and the same answers from the
// bytes around the caret as from the whole text.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "vcl/text/SurroundingText.h"
#include "vcl/text/Utf8.h"

namespace {

QString Answered(Qt::InputMethodQuery query, std::string_view text, std::size_t caret,
                 std::size_t anchor, std::size_t reach) {
  const std::optional<QVariant> answer = SurroundingAnswer(query, text, caret, anchor, reach);
  return answer ? answer->toString() : QStringLiteral("(none)");
}

int Position(Qt::InputMethodQuery query, std::string_view text, std::size_t caret,
             std::size_t anchor, std::size_t reach) {
  const std::optional<QVariant> answer = SurroundingAnswer(query, text, caret, anchor, reach);
  return answer ? answer->toInt() : -1;
}

struct SpanCase {
  const char* name;
  std::string text;
  std::size_t caret;  // a byte offset
  std::size_t reach;
  std::u16string surrounding;
  int cursor;
};

// A failure names its case, not its bytes.
void PrintTo(const SpanCase& c, std::ostream* out) {
  *out << c.name;
}

class SurroundingSpan : public testing::TestWithParam<SpanCase> {};

TEST_P(SurroundingSpan, IsTheCaretsLineCutAtWholeCharacters) {
  const SpanCase& c = GetParam();
  EXPECT_EQ(Answered(Qt::ImSurroundingText, c.text, c.caret, c.caret, c.reach),
            QString::fromStdU16String(c.surrounding));
  EXPECT_EQ(Position(Qt::ImCursorPosition, c.text, c.caret, c.caret, c.reach), c.cursor);
  EXPECT_EQ(Position(Qt::ImAnchorPosition, c.text, c.caret, c.caret, c.reach), c.cursor);
}

// "\xED\xA0\xBD\xED\xB8\x80" is U+1F600's surrogate pair written as two halves, as the editor
// keeps units that arrived apart.
INSTANTIATE_TEST_SUITE_P(
    Cuts, SurroundingSpan,
    testing::Values(SpanCase{"EmptyText", "", 0, 4, u"", 0},
                    SpanCase{"CaretAtTheStartOfALongLine", "abcdefghij", 0, 4, u"abcd", 0},
                    SpanCase{"CaretInTheMiddleOfALongLine", "abcdefghij", 5, 4, u"bcdefghi", 4},
                    SpanCase{"CaretAtTheEndOfALongLine", "abcdefghij", 10, 4, u"ghij", 4},
                    SpanCase{"ShortLineWhole", "ab\ncd\nef", 4, 4, u"cd", 1},
                    SpanCase{"CaretAtALinesStart", "ab\ncd\nef", 3, 4, u"cd", 0},
                    SpanCase{"CaretAtALinesEnd", "ab\ncd\nef", 5, 4, u"cd", 2},
                    SpanCase{"CrLfAndCrEndLines", "ab\r\ncd\ref", 5, 4, u"cd", 1},
                    SpanCase{"EmptyLine", "ab\n\ncd", 3, 4, u"", 0},
                    SpanCase{"ThreeByteCharactersAtTheCut", "排序排序排序", 9, 2, u"序排序排", 2},
                    SpanCase{"PairThatWouldPassTheReachLeftOut",
                             "a\xF0\x9F\x98\x80"
                             "b",
                             5, 1, u"b", 0},
                    SpanCase{"PairWithinTheReachTakenWhole",
                             "a\xF0\x9F\x98\x80"
                             "b",
                             5, 2, u"\U0001F600b", 2},
                    SpanCase{"PairAfterTheCaretLeftOut", "a\xF0\x9F\x98\x80", 1, 1, u"a", 1},
                    SpanCase{"PairHalvesWrittenApartStayTogether",
                             "a\xED\xA0\xBD\xED\xB8\x80"
                             "b",
                             7, 1, u"b", 0},
                    SpanCase{"PairHalvesWrittenApartTakenWhole",
                             "a\xED\xA0\xBD\xED\xB8\x80"
                             "b",
                             1, 2, u"a\U0001F600", 1},
                    SpanCase{"BytesOfNoSequenceOneCharacterEach",
                             "a\x80\x80"
                             "b",
                             3, 2, u"\uFFFD\uFFFDb", 2},
                    SpanCase{"CutSequenceBeforeTheCaret",
                             "x\xE6\x8E"
                             "ab",
                             3, 8, u"x\uFFFD\uFFFDab", 3}),
    CaseName());

TEST(SurroundingText, AnchorOutsideTheSpanIsAtItsEdgeAndTheSelectionIsCutWithIt) {
  const std::string text = "0123456789";
  EXPECT_EQ(Position(Qt::ImAnchorPosition, text, 5, 0, 2), 0);
  EXPECT_EQ(Position(Qt::ImAnchorPosition, text, 5, 10, 2), 4);
  EXPECT_EQ(Position(Qt::ImAnchorPosition, text, 5, 6, 2), 3);
  EXPECT_EQ(Answered(Qt::ImCurrentSelection, text, 5, 0, 2), u"34");
  EXPECT_EQ(Answered(Qt::ImCurrentSelection, text, 5, 10, 2), u"56");
  EXPECT_EQ(Answered(Qt::ImCurrentSelection, text, 5, 5, 2), u"");
}

TEST(SurroundingText, TextBeforeAndAfterTheCaretCrossBreaksAndIsEmptyOnlyAtTheEnds) {
  const std::string text = "ab\ncd";
  EXPECT_EQ(Answered(Qt::ImTextBeforeCursor, text, 3, 3, 2), u"b\n");
  EXPECT_EQ(Answered(Qt::ImTextAfterCursor, text, 2, 2, 2), u"\nc");
  EXPECT_EQ(Answered(Qt::ImTextBeforeCursor, text, 0, 0, 2), u"");
  EXPECT_EQ(Answered(Qt::ImTextAfterCursor, text, 5, 5, 2), u"");
  EXPECT_EQ(Answered(Qt::ImTextAfterCursor, text, 0, 0, 8), u"ab\ncd");
}

TEST(SurroundingText, OtherQueriesAreLeftToTheEditor) {
  EXPECT_FALSE(SurroundingAnswer(Qt::ImCursorRectangle, "ab", 1, 1).has_value());
  EXPECT_FALSE(SurroundingAnswer(Qt::ImFont, "ab", 1, 1).has_value());
  EXPECT_FALSE(SurroundingAnswer(Qt::ImHints, "ab", 1, 1).has_value());
}

// A line of every width of character, invalid bytes and halves of pairs among them.
std::string MixedLine(int repeats) {
  std::string line;
  for (int k = 0; k < repeats; ++k) {
    line += "a\xC3\xA9\xE6\x8E\x92\xF0\x9F\x98\x80\x80\xED\xA0\xBD\xED\xB8\x80 \xE6\x8E";
  }
  return line;
}

// Each character's start in text, as the decoder reads it.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t k = 0; k < text.size(); k += Utf8CharacterAt(text, k).length) {
    starts.push_back(k);
  }
  starts.push_back(text.size());
  return starts;
}

// The editor passes only the bytes around the caret; every answer must be the whole text's.
TEST(SurroundingText, TheBytesAroundTheCaretGiveTheWholeTextsAnswers) {
  constexpr std::size_t Reach = 16;
  const std::string text = MixedLine(40) + "\n" + MixedLine(3) + "\r\n" + MixedLine(40);
  const std::size_t window = SurroundingWindowBytes(Reach);
  for (const std::size_t caret : CharacterStarts(text)) {
    const std::size_t start = caret > window ? caret - window : 0;
    const std::string_view around =
        std::string_view(text).substr(start, std::min(text.size(), caret + window) - start);
    const std::size_t anchor = caret / 2;
    const std::size_t anchorInside = std::max(anchor, start) - start;
    for (const Qt::InputMethodQuery query :
         {Qt::ImSurroundingText, Qt::ImCursorPosition, Qt::ImAnchorPosition, Qt::ImCurrentSelection,
          Qt::ImTextBeforeCursor, Qt::ImTextAfterCursor}) {
      EXPECT_EQ(SurroundingAnswer(query, text, caret, anchor, Reach),
                SurroundingAnswer(query, around, caret - start, anchorInside, Reach))
          << "query " << query << " at " << caret;
    }
  }
}

// Whatever the cut, the text answered holds the text on either side of the caret as the whole
// text decodes it, the cursor between the two, within the reach.
TEST(SurroundingText, PositionsFitTheTextAnswered) {
  constexpr std::size_t Reach = 7;
  const std::string text = MixedLine(6);
  for (const std::size_t caret : CharacterStarts(text)) {
    const QString surrounding = Answered(Qt::ImSurroundingText, text, caret, caret, Reach);
    const int cursor = Position(Qt::ImCursorPosition, text, caret, caret, Reach);
    ASSERT_GE(cursor, 0);
    ASSERT_LE(cursor, surrounding.size());
    const QString before = DecodedText(std::string_view(text).substr(0, caret)).ToQString();
    const QString after = DecodedText(std::string_view(text).substr(caret)).ToQString();
    EXPECT_TRUE(before.endsWith(surrounding.left(cursor))) << caret;
    EXPECT_TRUE(after.startsWith(surrounding.mid(cursor))) << caret;
    EXPECT_LE(static_cast<std::size_t>(cursor), Reach) << caret;
    EXPECT_LE(static_cast<std::size_t>(surrounding.size() - cursor), Reach) << caret;
    // The line holds no surrogate without its partner: one at an edge is a parted pair.
    const bool parted = !surrounding.isEmpty() && (surrounding.front().isLowSurrogate() ||
                                                   surrounding.back().isHighSurrogate());
    EXPECT_FALSE(parted) << "at " << caret;
  }
}

}  // namespace
