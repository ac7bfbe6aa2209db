// SPDX-License-Identifier: GPL-3.0-or-later
// What the first two status panels say of a finished command: each form of the texts on both
// sides of the counts and times where it changes.
#include <gtest/gtest.h>

#include <chrono>

#include "app/PanelTexts.h"

namespace {

TEST(PanelTexts, LinesAreExactThenInThousandsThenInMillions) {
  const struct {
    int count;
    const char16_t* text;
  } cases[] = {
      {0, u"0"},
      {1, u"1"},
      {99'999, u"99999"},
      {100'000, u"100k"},
      {100'999, u"100k"},
      {999'999, u"999k"},  // thousands are cut, not rounded
      {1'000'000, u"1.0M"},
      {2'500'000, u"2.5M"},
      {10'000'000, u"10M"},
      {12'999'999, u"12M"},
      {2'147'483'647, u"2147M"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinesText(c.count), UnicodeString(c.text)) << c.count << " lines";
  }
}

TEST(PanelTexts, SecondsHaveTwoDecimalsThenOneThenNone) {
  using Seconds = std::chrono::duration<double>;
  const struct {
    double seconds;
    const char16_t* text;
  } cases[] = {
      {0.0, u"0.00 s"},   {0.354, u"0.35 s"}, {9.99, u"9.99 s"}, {10.0, u"10.0 s"},
      {12.54, u"12.5 s"}, {99.9, u"99.9 s"},  {100.0, u"100 s"}, {754.4, u"754 s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SecondsText(Seconds(c.seconds)), UnicodeString(c.text)) << c.seconds << " s";
  }
}

}  // namespace
