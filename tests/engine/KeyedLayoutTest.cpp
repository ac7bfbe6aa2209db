// SPDX-License-Identifier: GPL-3.0-or-later
// Where elements that rank equal are the same bytes (numbers that are their keys, a plain string
// list without objects), the engine's own comparators sort through a D-ary heap of keys instead
// of the binary heap. Held against the same comparator behind a forwarding function, which takes
// the binary heap, the result bytes and the progress reports must be the same: sizes around the
// D-ary heap's level boundaries and the report positions, inputs from sorted to all equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/ForwardingComparators.h"
#include "engine/Myheapsort.h"
#include "engine/SortedBytes.h"
#include "support/MessagePumpProbe.h"
#include "vcl/Classes.h"
#include "vcl/StatusBar.h"
#include "vcl/text/StringList.h"

namespace {

enum class Shape { Random, Ascending, Descending, AllEqual, FewValues };
constexpr Shape Shapes[] = {Shape::Random, Shape::Ascending, Shape::Descending, Shape::AllEqual,
                            Shape::FewValues};

// count values in the given shape, each of range + 1 (from the lowest) or all values.
std::vector<std::int64_t> Values(Shape shape, int count, std::int64_t lowest, std::int64_t highest,
                                 std::mt19937& random) {
  std::vector<std::int64_t> values(static_cast<std::size_t>(count));
  const std::int64_t top = shape == Shape::FewValues ? lowest + 3 : highest;
  std::uniform_int_distribution<std::int64_t> draw(lowest, top);
  for (std::int64_t& value : values) value = shape == Shape::AllEqual ? -1 : draw(random);
  if (shape == Shape::Ascending) std::sort(values.begin(), values.end());
  if (shape == Shape::Descending) std::sort(values.rbegin(), values.rend());
  return values;
}

// The 8-ary heap's levels end after 1, 9, 73, 585, 4681 and 37449 slots; progress is reported
// from 256 on, and again from 4096 after a gap; from 65536 elements on, two heaps on two threads.
TEST(KeyedLayout, NumbersComeOutAsFromTheBinaryHeap) {
  const int counts[] = {0,    1,    2,     8,     9,     10,    72,    73,    74,     256,
                        257,  584,  585,   586,   2305,  4096,  4097,  4680,  4681,   4682,
                        5000, 9000, 37448, 37449, 37450, 65535, 65536, 65537, 100'003};
  std::mt19937 random(29);
  for (const ForwardedComparator& c :
       ForwardedArrayComparators) {  // elements as wide as their keys
    const std::int64_t lowest = c.keyBytes == 2 ? INT16_MIN : INT32_MIN;
    const std::int64_t highest = c.keyBytes == 2 ? INT16_MAX : INT32_MAX;
    for (int count : counts) {
      for (Shape shape : Shapes) {
        std::vector<unsigned char> input(static_cast<std::size_t>(count * c.keyBytes));
        const std::vector<std::int64_t> values = Values(shape, count, lowest, highest, random);
        for (std::size_t k = 0; k < values.size(); ++k) {
          const auto bits = static_cast<std::uint32_t>(values[k]);
          std::memcpy(&input[k * static_cast<std::size_t>(c.keyBytes)], &bits,
                      static_cast<std::size_t>(c.keyBytes));  // little-endian: the low bytes
        }
        const SortedBytes own = SortBytes(input, c.keyBytes, c.own);
        const SortedBytes forwarded = SortBytes(input, c.keyBytes, c.forwarded);
        const std::string what = std::string(c.name) + ", count " + std::to_string(count) +
                                 ", shape " + std::to_string(static_cast<int>(shape));
        ASSERT_TRUE(own.bytes == forwarded.bytes) << what;
        ASSERT_EQ(own.reports, forwarded.reports) << what;
      }
    }
  }
}

struct SortedList {
  std::string bytes;
  std::vector<TObject*> objects;
  std::vector<UnicodeString> reports;
};

// Sorts the lines of utf8, item k carrying objects[k] where there is one.
SortedList SortList(const std::string& utf8, const std::vector<TObject*>& objects,
                    THeapSortStringsCompare compare) {
  TStringList lines;
  lines.SetUtf8Text(utf8);
  TStringList list;
  for (int k = 0; k < lines.Count(); ++k) {
    const auto index = static_cast<std::size_t>(k);
    list.AddObject(lines.Strings(k), index < objects.size() ? objects[index] : nullptr);
  }
  TStatusPanel panel;
  MessagePumpProbe probe(&panel);
  EXPECT_EQ(HeapSortList(&list, compare, &panel), 1);
  SortedList sorted{list.Utf8Lines(), {}, probe.Seen()};
  for (int i = 0; i < list.Count(); ++i) sorted.objects.push_back(list.Objects(i));
  return sorted;
}

// Lines of count, as UTF-8 with a break after each: many share a prefix longer than the sort
// key, many are equal; with badBytes, bytes that form no sequence, each read as U+FFFD as the
// character itself is, and a lone surrogate.
std::string Lines(Shape shape, int count, bool badBytes, std::mt19937& random) {
  const std::vector<std::string> pieces =
      badBytes
          ? std::vector<std::string>{"\xFF", "\xFE", "\xEF\xBF\xBD", "\xED\xA0\x80", "a", "\xC3"}
          : std::vector<std::string>{"a", "b", "z", "\xC3\xA9", "\xF0\x9F\x98\x80", ""};
  const int distinct = shape == Shape::FewValues ? 2 : static_cast<int>(pieces.size());
  const std::vector<std::int64_t> values = Values(shape, count, 0, 1'000'000, random);
  std::vector<std::string> lines;
  for (std::int64_t value : values) {
    std::string line = value % 3 == 0 ? "abcdefghij" : "";
    for (std::int64_t rest = value % 5832; rest > 0; rest /= distinct) {
      line += pieces[static_cast<std::size_t>(rest % distinct)];
    }
    lines.push_back(line);
  }
  // Values in order are not lines in order: sort those shapes as the lines themselves.
  if (shape == Shape::Ascending) std::sort(lines.begin(), lines.end());
  if (shape == Shape::Descending) std::sort(lines.rbegin(), lines.rend());
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The 8-ary heap's levels end after 1, 9, 73, 585, 4681 and 37449 slots; a node keeps the
// fewest bits that hold every index, one more from each power of two on (so fewer for the key);
// from 65536 lines on, two heaps on two threads.
TEST(KeyedLayout, ListLinesComeOutAsTheSameBytesAsFromTheBinaryHeap) {
  const int counts[] = {0,    1,    2,     3,     4,     5,     8,     9,     10,   72,
                        73,   74,   257,   584,   585,   586,   1365,  4097,  4680, 4681,
                        4682, 5462, 21846, 37449, 37450, 65535, 65536, 70'001};
  std::mt19937 random(31);
  for (bool badBytes : {false, true}) {
    for (int count : counts) {
      for (Shape shape : Shapes) {
        const std::string text = Lines(shape, count, badBytes, random);
        const SortedList own = SortList(text, {}, DefaultCompareStrings);
        const SortedList forwarded = SortList(text, {}, ForwardStrings);
        const std::string what = "count " + std::to_string(count) + ", shape " +
                                 std::to_string(static_cast<int>(shape)) +
                                 (badBytes ? ", bad bytes" : "");
        ASSERT_EQ(own.bytes, forwarded.bytes) << what;
        ASSERT_EQ(own.reports, forwarded.reports) << what;
      }
    }
  }
}

// Objects tell equal texts apart: their order must stay that of the binary heap.
TEST(KeyedLayout, EqualLinesWithDifferentObjectsKeepTheBinaryHeapsOrder) {
  std::vector<TObject> owners(300);
  std::vector<TObject*> objects;
  std::string text;
  for (std::size_t k = 0; k < owners.size(); ++k) {
    text += k % 7 == 0 ? "b\n" : "a\n";
    objects.push_back(&owners[k]);
  }
  const SortedList own = SortList(text, objects, DefaultCompareStrings);
  const SortedList forwarded = SortList(text, objects, ForwardStrings);
  EXPECT_EQ(own.bytes, forwarded.bytes);
  EXPECT_EQ(own.objects, forwarded.objects);
}

}  // namespace
