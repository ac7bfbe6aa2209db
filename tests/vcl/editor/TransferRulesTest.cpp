// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of a paste's transfer on their own, without a window system: which pieces are text,
// when a transfer has ended, what an empty one gives, and what the user is told.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/CaseName.h"
#include "vcl/editor/TransferRules.h"

namespace {

using namespace std::chrono_literals;

struct KindCase {
  const char* name;
  const char* typeName;
  // Bits in one unit of the data, as an X11 property states it: 8, 16 or 32.
  int format;
  TPieceKind kind;
};

class PieceKinds : public testing::TestWithParam<KindCase> {};

// Type name and unit size decide together: UTF8_STRING is Utf8 at 8 bits but NotText at 16, so a
// match on the name alone would not pass.
TEST_P(PieceKinds, OnlyTextOfEightBitUnitsIsText) {
  EXPECT_EQ(KindOfPiece(GetParam().typeName, GetParam().format), GetParam().kind);
}

// The charset's letters match in either case. Text whose charset is absent or is not UTF-8 counts
// as NotText instead of being guessed at, and so does INCR, with which an X11 owner announces a
// transfer in pieces.
INSTANTIATE_TEST_SUITE_P(
    Types, PieceKinds,
    testing::Values(
        KindCase{"Utf8String", "UTF8_STRING", 8, TPieceKind::Utf8},
        KindCase{"PlainUtf8", "text/plain;charset=utf-8", 8, TPieceKind::Utf8},
        KindCase{"PlainUtf8InCapitals", "text/plain;charset=UTF-8", 8, TPieceKind::Utf8},
        KindCase{"StringIsLatin1", "STRING", 8, TPieceKind::Latin1},
        KindCase{"Utf8StringInSixteenBits", "UTF8_STRING", 16, TPieceKind::NotText},
        KindCase{"StringInThirtyTwoBits", "STRING", 32, TPieceKind::NotText},
        KindCase{"Atom", "ATOM", 32, TPieceKind::NotText},
        KindCase{"Integer", "INTEGER", 32, TPieceKind::NotText},
        KindCase{"PlainOfUnknownCharset", "text/plain", 8, TPieceKind::NotText},
        KindCase{"PlainLatin1", "text/plain;charset=iso-8859-1", 8, TPieceKind::NotText},
        KindCase{"Incr", "INCR", 32, TPieceKind::NotText}),
    CaseName());

// The sentence a failed transfer raises.
template <class Step>
std::u16string SentenceOf(Step step) {
  // Only TTransferError is caught; any other exception leaves the helper and fails the test that
  // called it.
  try {
    step();
  } catch (const TTransferError& error) {
    return error.Sentence();
  }
  // Matches no sentence the tests expect, so a step that wrongly succeeds fails its comparison and
  // shows this text.
  return u"(nothing raised)";
}

// Finish is called on an rvalue and uses the text up, hence a new TTransferText for each transfer.
TEST(TransferText, WholeTextsAreTakenAsTheirTypeSays) {
  TTransferText utf8(TSelection::Clipboard);
  utf8.TakeWhole("UTF8_STRING", 8, "\xC3\xA9\xFF\n");
  EXPECT_EQ(std::move(utf8).Finish(), "\xC3\xA9\xFF\n") << "UTF-8 as it came, bad bytes too";

  TTransferText latin1(TSelection::Clipboard);
  // Latin-1 is converted to UTF-8: the single byte E9 becomes the two bytes C3 A9, so four bytes
  // come out as five.
  latin1.TakeWhole("STRING", 8, "caf\xE9");
  EXPECT_EQ(std::move(latin1).Finish(), "caf\xC3\xA9");

  TTransferText atoms(TSelection::Clipboard);
  // The length 4 is given because a std::string built from the bare literal would stop at its
  // first NUL. TakeWhole itself raises here; Finish is not reached.
  EXPECT_EQ(SentenceOf([&] { atoms.TakeWhole("ATOM", 32, std::string("\xEE\0\0\0", 4)); }),
            u"Nothing was pasted: the program that holds the clipboard offered ATOM data instead "
            u"of text.");
}

// Pieces in turn: a piece that is not there is waited for, one that is there but empty ends the
// transfer, and an empty transfer pastes nothing.
TEST(TransferText, AMissingPieceIsWaitedForAndAnEmptyOneEndsTheTransfer) {
  TTransferText text(TSelection::Primary);
  EXPECT_FALSE(text.TakeNext(TPiece{"UTF8_STRING", 8, "one "}));
  EXPECT_FALSE(text.TakeNext(std::nullopt)) << "a missing piece ended the transfer";
  // Each piece is decoded by its own type, so a Latin-1 piece may follow a UTF-8 one: "one " and
  // E9 join as "one " and C3 A9.
  EXPECT_FALSE(text.TakeNext(TPiece{"STRING", 8, "\xE9"}));
  EXPECT_TRUE(text.TakeNext(TPiece{"UTF8_STRING", 8, ""}));
  EXPECT_EQ(std::move(text).Finish(), "one \xC3\xA9");

  TTransferText empty(TSelection::Primary);
  // An empty first piece is still a regular end, so TakeNext returns true without raising; it is
  // Finish that reports that there was no text.
  EXPECT_TRUE(empty.TakeNext(TPiece{"UTF8_STRING", 8, ""}));
  EXPECT_EQ(SentenceOf([&] { std::move(empty).Finish(); }),
            u"Nothing was pasted: the program that holds the selection offered no text.");

  TTransferText wrong(TSelection::Primary);
  EXPECT_FALSE(wrong.TakeNext(TPiece{"UTF8_STRING", 8, "one"}));
  // Text already taken does not excuse a later piece of the wrong unit size: the second piece
  // raises although the first was accepted. If nothing were raised, find would return npos and the
  // check would fail.
  EXPECT_NE(SentenceOf([&] {
              wrong.TakeNext(TPiece{"UTF8_STRING", 16, "tw"});
            }).find(u"UTF8_STRING data instead of text"),
            std::u16string::npos);
}

// Among the expected sentences, bytes shows only in those for OutOfMemory and limit only in those
// for NoAnswer.
struct SentenceCase {
  const char* name;
  TTransferProblem problem;
  std::size_t bytes;
  std::chrono::milliseconds limit;
  std::u16string sentence;
};

class Sentences : public testing::TestWithParam<SentenceCase> {};

TEST_P(Sentences, SayWhatHappenedInOneSentence) {
  const SentenceCase& c = GetParam();
  EXPECT_EQ(Sentence(TSelection::Clipboard, c.problem, {}, c.bytes, c.limit), c.sentence);
}

// The limit is told in seconds, with a fraction where needed: 300 ms gives 0.3. Sizes are in units
// of 1,000,000 bytes, rounded up: 400,000,000 gives 400 MB, one byte more gives 401, and 3 bytes
// give 1, not 0.
INSTANTIATE_TEST_SUITE_P(
    Problems, Sentences,
    testing::Values(
        SentenceCase{"NoAnswer", TTransferProblem::NoAnswer, 0, 5000ms,
                     u"Nothing was pasted: the program that holds the clipboard did not answer "
                     u"for 5 seconds."},
        SentenceCase{"NoAnswerWithinAShortLimit", TTransferProblem::NoAnswer, 0, 300ms,
                     u"Nothing was pasted: the program that holds the clipboard did not answer "
                     u"for 0.3 seconds."},
        SentenceCase{"Broken", TTransferProblem::Broken, 0, 5000ms,
                     u"Nothing was pasted: the program that holds the clipboard broke off the "
                     u"transfer."},
        SentenceCase{"OutOfMemory", TTransferProblem::OutOfMemory, 400'000'000, 5000ms,
                     u"Nothing was pasted: there is not enough memory to paste 400 MB."},
        SentenceCase{"OutOfMemoryRoundsUp", TTransferProblem::OutOfMemory, 400'000'001, 5000ms,
                     u"Nothing was pasted: there is not enough memory to paste 401 MB."},
        SentenceCase{"OutOfMemoryOfAFewBytes", TTransferProblem::OutOfMemory, 3, 5000ms,
                     u"Nothing was pasted: there is not enough memory to paste 1 MB."}),
    CaseName());

// What a reader does after a wait: a cancel wins over the deadline, and only progress moves the
// deadline.
TEST(TransferWait, ACancelEndsTheWaitAndTheDeadlineEndsASilence) {
  TTransferCancel cancel;
  // A limit of zero has run out as soon as it is set, so the silent case needs no sleep.
  const TSilenceDeadline passed(0ms);
  EXPECT_EQ(AfterWaiting(passed, cancel), TWaitVerdict::Silent);

  // Sixty seconds is far longer than the test takes, so a slow machine does not turn WaitOn into
  // Silent.
  TSilenceDeadline running(60s);
  EXPECT_EQ(AfterWaiting(running, cancel), TWaitVerdict::WaitOn);
  EXPECT_GT(running.Left(), 50s);
  running.Progress();
  EXPECT_GT(running.Left(), 59s) << "progress did not restart the deadline";

  cancel.Cancel();
  EXPECT_EQ(AfterWaiting(running, cancel), TWaitVerdict::Cancelled);
  // The same deadline gave Silent before the cancel, so this check is the one that shows which of
  // the two wins.
  EXPECT_EQ(AfterWaiting(passed, cancel), TWaitVerdict::Cancelled);
}

}  // namespace
