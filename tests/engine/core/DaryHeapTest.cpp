// SPDX-License-Identifier: GPL-3.0-or-later
// The D-ary heap on its own, on each width of node it sorts: 32-bit ranks, 64-bit ranks (whose
// choice among a group's children is made with masks) and packed text nodes, whose ties fall back
// on the texts. Held against the standard library's sort and against the heap's definition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/DaryHeap.h"
#include "engine/core/PackedTexts.h"
#include "support/CaseName.h"

namespace {

using namespace key_heap;
using Pairs = std::vector<std::pair<int, int>>;
constexpr std::size_t D = 8;

// Whether no node of the count at heap is outranked by a child, the children of slot k being
// slots D * k + 1 ... D * k + D: the heap's definition, written out on its own.
template <class Node, class Outranks>
bool EveryParentOutranksItsChildren(const std::vector<Node>& heap, const Outranks& outranks) {
  for (std::size_t parent = 0; parent < heap.size(); ++parent) {
    for (std::size_t child = D * parent + 1; child <= D * parent + D && child < heap.size();
         ++child) {
      if (outranks(heap[child], heap[parent])) return false;
    }
  }
  return true;
}

// Texts that share long prefixes and often are equal, so that keys of their leading bytes tie.
std::vector<std::string> Texts(std::size_t count, std::mt19937& random) {
  std::uniform_int_distribution<int> letter(0, 2);
  std::vector<std::string> texts(count);
  for (std::string& text : texts) {
    text = "prefix";
    for (int k = letter(random) * 3; k > 0; --k) text += static_cast<char>('a' + letter(random));
  }
  return texts;
}

// The key of a text: its first eight bytes, big-endian, so that keys that differ order as the
// texts do.
std::uint64_t KeyOf(const std::string& text) {
  std::uint64_t key = 0;
  for (std::size_t k = 0; k < 8; ++k) {
    key = key << 8 | (k < text.size() ? static_cast<unsigned char>(text[k]) : 0u);
  }
  return key;
}

struct SortCase {
  const char* name;
  std::size_t count;
  friend void PrintTo(const SortCase& c, std::ostream* out) { *out << c.name; }
};

// Counts around the 8-ary heap's level ends (1, 9, 73, 585, 4681), the report positions and the
// widths of a packed text node's index (one bit more from each power of two on).
const SortCase SortCases[] = {
    {"Empty", 0},
    {"One", 1},
    {"Two", 2},
    {"Three", 3},
    {"FullFirstGroup", 9},
    {"OneIntoTheThirdLevel", 10},
    {"TwoFullLevels", 73},
    {"IndexOfSevenBits", 128},
    {"IndexOfEightBits", 129},
    {"ThreeFullLevels", 585},
    {"FourFullLevels", 4681},
    {"PastTheReportGap", 5000},
};

class DaryHeapSort : public testing::TestWithParam<SortCase> {};

// 64-bit ranks over the whole range, distinct in their high halves: the masks that pick the best
// of a group must carry all 64 bits.
TEST_P(DaryHeapSort, WideRanksComeOutAsFromStdSort) {
  std::mt19937_64 random(GetParam().count);
  std::vector<std::uint64_t> ranks(GetParam().count);
  for (std::uint64_t& rank : ranks) rank = random() | 1u << 31;  // high and low halves both vary
  std::vector<std::uint64_t> expected = ranks;
  std::sort(expected.begin(), expected.end());
  const std::greater<std::uint64_t> outranks;
  Pairs reports;
  auto report = [&reports](int phase, std::size_t i) {
    reports.emplace_back(phase, static_cast<int>(i));
  };
  BuildAndDrain<D>(ranks.data(), ranks.size(), outranks, report);
  EXPECT_EQ(ranks, expected);
}

// Packed text nodes: the leading bits of a key above the index, ties decided by the texts. The
// nodes come out in the texts' order, each element once.
TEST_P(DaryHeapSort, PackedTextsComeOutInTheTextsOrder) {
  std::mt19937 random(static_cast<std::uint32_t>(GetParam().count));
  const std::vector<std::string> texts = Texts(GetParam().count, random);
  const auto compareTexts = [&texts](int a, int b) {
    return texts[static_cast<std::size_t>(a)].compare(texts[static_cast<std::size_t>(b)]);
  };
  const PackedTexts ranking(texts.size(), compareTexts);
  std::vector<std::uint64_t> nodes;
  for (std::size_t k = 0; k < texts.size(); ++k)
    nodes.push_back(ranking.NodeOf(KeyOf(texts[k]), static_cast<int>(k)));
  const auto outranks = [&ranking](std::uint64_t a, std::uint64_t b) {
    return ranking.Outranks(a, b);
  };
  auto noReport = [](int, std::size_t) {};
  BuildAndDrain<D>(nodes.data(), nodes.size(), outranks, noReport);
  std::vector<std::string> sorted;
  std::vector<int> seen(texts.size(), 0);
  for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {  // drained ascending
    const auto element = static_cast<std::size_t>(ranking.ElementOf(*node));
    ASSERT_LT(element, texts.size());
    ++seen[element];
    sorted.push_back(texts[element]);
  }
  std::vector<std::string> expected = texts;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int times) { return times == 1; }));
}

// Phase 1 alone: every parent outranks its children, for narrow and wide nodes alike.
TEST_P(DaryHeapSort, PhaseOneLeavesEveryParentOutrankingItsChildren) {
  std::mt19937_64 random(GetParam().count + 1);
  std::vector<std::uint32_t> narrow(GetParam().count);
  std::vector<std::uint64_t> wide(GetParam().count);
  for (std::size_t k = 0; k < wide.size(); ++k) {
    wide[k] = random();
    narrow[k] = static_cast<std::uint32_t>(wide[k] % 97);  // many ties
  }
  auto noPace = [](Phase, std::size_t) { return true; };
  const std::greater<std::uint32_t> narrowOutranks;
  const std::greater<std::uint64_t> wideOutranks;
  ASSERT_TRUE(BuildHeap<D>(narrow.data(), narrow.size(), narrowOutranks, noPace));
  ASSERT_TRUE(BuildHeap<D>(wide.data(), wide.size(), wideOutranks, noPace));
  EXPECT_TRUE(EveryParentOutranksItsChildren(narrow, narrowOutranks));
  EXPECT_TRUE(EveryParentOutranksItsChildren(wide, wideOutranks));
}

INSTANTIATE_TEST_SUITE_P(Counts, DaryHeapSort, testing::ValuesIn(SortCases), CaseName());

// A packed text node keeps the fewest bits that hold every index of its count, and no more.
TEST(PackedTexts, IndexTakesTheFewestBitsThatHoldEveryElement) {
  const auto sameTexts = [](int, int) { return 0; };
  const std::uint64_t key = ~std::uint64_t{0};
  const std::pair<std::size_t, std::uint64_t> cases[] = {
      {1, ~std::uint64_t{1}}, {2, ~std::uint64_t{1}}, {3, ~std::uint64_t{3}},
      {4, ~std::uint64_t{3}}, {5, ~std::uint64_t{7}}, {1025, ~std::uint64_t{2047}}};
  for (const auto& [count, keyBits] : cases) {
    const PackedTexts ranking(count, sameTexts);
    const auto last = static_cast<int>(count - 1);
    EXPECT_EQ(ranking.NodeOf(key, last) & ~static_cast<std::uint64_t>(last), keyBits) << count;
    EXPECT_EQ(ranking.ElementOf(ranking.NodeOf(key, last)), last) << count;
  }
}

// Results written in order over the input: a report that raises in phase 3 must not leave some
// values twice and others lost, so every position is written before the exception passes on.
TEST(DaryHeap, AReportThatRaisesWhileWritingLeavesEveryValueWritten) {
  constexpr std::size_t Count = 5000;
  std::vector<std::uint32_t> ranks(Count);
  std::mt19937 random(7);
  for (std::uint32_t& rank : ranks) rank = static_cast<std::uint32_t>(random() % 100);
  std::vector<std::uint32_t> expected = ranks;
  std::sort(expected.begin(), expected.end());
  const std::greater<std::uint32_t> outranks;
  Pairs reports;
  auto report = [&reports](int phase, std::size_t i) {
    reports.emplace_back(phase, static_cast<int>(i));
    if (phase == ApplyPhase && i == 256) throw std::runtime_error("closed");
  };
  BuildAndDrain<8>(ranks.data(), Count, outranks, report);
  EXPECT_EQ(ranks, expected);
  std::vector<std::uint32_t> written(Count);
  const auto write = [&](std::size_t i) { written[i] = ranks[Count - 1 - i]; };
  EXPECT_THROW(WriteInOrder(Count, write, report), std::runtime_error);
  EXPECT_TRUE(std::equal(written.begin(), written.end(), expected.rbegin()));
  EXPECT_EQ(reports.back(), std::make_pair(int{ApplyPhase}, 256));
}

}  // namespace
