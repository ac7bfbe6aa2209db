// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's own comparators take a faster path than a caller's. Held against the same
// comparator behind a forwarding function, which the engine cannot recognise, they must give the
// same result bytes, exchanges and progress reports: records that carry their input position
// show the order, a recording list the exchanges, a probe of the message pump the reports.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/ForwardingComparators.h"
#include "engine/Myheapsort.h"
#include "engine/SortedBytes.h"
#include "support/MessagePumpProbe.h"
#include "vcl/StatusBar.h"
#include "vcl/text/StringList.h"

namespace {

struct Outcome {
  std::vector<unsigned char> bytes;
  std::vector<std::pair<int, int>> exchanges;
  std::vector<UnicodeString> reports;
};

// Elements of 8 bytes: a key of keyBytes drawn from range, then the element's input position.
std::vector<unsigned char> Records(int count, int keyBytes, std::int64_t range,
                                   std::mt19937& random) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * 8);
  std::uniform_int_distribution<std::int64_t> draw(0, range);
  for (int k = 0; k < count; ++k) {
    unsigned char* element = &bytes[static_cast<std::size_t>(k) * 8];
    const auto key =
        static_cast<std::uint32_t>(draw(random) + (keyBytes == 2 ? -32768 : INT32_MIN));
    std::memcpy(element, &key, static_cast<std::size_t>(keyBytes));  // little-endian: low bytes
    std::memcpy(element + 4, &k, sizeof k);
  }
  return bytes;
}

TEST(OwnComparators, SortArraysExactlyAsTheSameComparatorCalledAtEveryComparison) {
  std::mt19937 random(13);
  for (const ForwardedComparator& c : ForwardedArrayComparators) {
    const std::int64_t fullRange = c.keyBytes == 2 ? 65535 : std::int64_t{UINT32_MAX};
    for (int count : {0, 1, 2, 3, 256, 257, 4097, 70000}) {
      for (std::int64_t range : {std::int64_t{2}, std::int64_t{100}, fullRange}) {
        const std::vector<unsigned char> input = Records(count, c.keyBytes, range, random);
        const SortedBytes own = SortBytes(input, 8, c.own);
        const SortedBytes forwarded = SortBytes(input, 8, c.forwarded);
        const std::string what = std::string(c.name) + ", count " + std::to_string(count) +
                                 ", range " + std::to_string(range);
        EXPECT_TRUE(own.bytes == forwarded.bytes) << what;
        EXPECT_EQ(own.reports, forwarded.reports) << what;
      }
    }
  }
}

// Phase 3 leaves the slots holding its position map; a sorter used again starts afresh from the
// data as they are then.
TEST(OwnComparators, ASorterUsedTwiceSortsTheDataAsTheyAreThen) {
  std::vector<std::int32_t> values = {3, 1, 2, 5, 4};
  THeapSort sorter(values.data(), 4, 5, nullptr);
  sorter.Sort(nullptr);
  EXPECT_EQ(values, (std::vector<std::int32_t>{5, 4, 3, 2, 1}));
  values = {7, 9, 8, 6, 10};
  sorter.Sort(nullptr);
  EXPECT_EQ(values, (std::vector<std::int32_t>{10, 9, 8, 7, 6}));
}

// A list that records its exchanges.
class RecordingList : public TStringList {
 public:
  void Exchange(int index1, int index2) override {
    exchanges.emplace_back(index1, index2);
    TStringList::Exchange(index1, index2);
  }
  std::vector<std::pair<int, int>> exchanges;
};

Outcome SortLines(const std::vector<std::u16string>& lines, THeapSortStringsCompare compare) {
  RecordingList list;
  for (const std::u16string& line : lines) list.Add(UnicodeString(line));
  TStatusPanel panel;
  MessagePumpProbe probe(&panel);
  EXPECT_EQ(HeapSortList(&list, compare, &panel), 1);
  Outcome outcome{{}, list.exchanges, probe.Seen()};
  for (int i = 0; i < list.Count(); ++i) {
    const std::u16string line(list.Strings(i).View());
    outcome.bytes.insert(outcome.bytes.end(), reinterpret_cast<const unsigned char*>(line.data()),
                         reinterpret_cast<const unsigned char*>(line.data() + line.size()));
    outcome.bytes.push_back(0xFF);  // a line's end
  }
  return outcome;
}

// Lines from a few characters, among them ones past U+D800 and U+E000, often sharing a prefix
// longer than the sort key, often equal, often ending in NUL or a prefix of another.
std::vector<std::u16string> Lines(int count, int alphabet, std::mt19937& random) {
  const char16_t characters[] = {u'\0',     u'a',      u'b',      u'\xD800',
                                 u'\xDC00', u'\xE000', u'\xFFFF', u'z'};
  std::uniform_int_distribution<int> length(0, 7);
  std::uniform_int_distribution<int> pick(0, alphabet - 1);
  std::vector<std::u16string> lines;
  for (int k = 0; k < count; ++k) {
    std::u16string line = k % 3 == 0 ? u"abcdef" : u"";
    const int n = length(random);
    for (int c = 0; c < n; ++c) line += characters[pick(random)];
    lines.push_back(line);
  }
  return lines;
}

TEST(OwnComparators, SortListsExactlyAsTheSameComparatorCalledAtEveryComparison) {
  std::mt19937 random(17);
  for (int count : {0, 1, 2, 3, 256, 257, 4097, 70000}) {
    for (int alphabet : {2, 8}) {
      const std::vector<std::u16string> lines = Lines(count, alphabet, random);
      const Outcome own = SortLines(lines, DefaultCompareStrings);
      const Outcome forwarded = SortLines(lines, ForwardStrings);
      const std::string what =
          "count " + std::to_string(count) + ", alphabet " + std::to_string(alphabet);
      EXPECT_TRUE(own.bytes == forwarded.bytes) << what;
      EXPECT_EQ(own.exchanges, forwarded.exchanges) << what;
      EXPECT_EQ(own.reports, forwarded.reports) << what;
      EXPECT_EQ(SortLines(lines, nullptr).exchanges, own.exchanges) << "the default, " << what;
    }
  }
}

}  // namespace
