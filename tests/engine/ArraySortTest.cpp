// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComparatorSpy.h"
#include "engine/Myheapsort.h"
#include "support/WorkedExample.h"

namespace {

using ArraySort = ComparatorSpy;

// Sorts under the counted ascending comparator: the result and the number of comparator calls.
TEST_F(ArraySort, ResultsAndComparisonCounts) {
  struct Case {
    const char* name;
    std::vector<int> values;
    std::vector<int> result;
    int comparisons;
  };
  const Case cases[] = {
      {"the worked example", worked_example::Values(), worked_example::Ascending(),
       worked_example::Comparisons},
      {"two, in order", {1, 2}, {1, 2}, 1},
      {"two, reversed", {2, 1}, {1, 2}, 1},
      {"all equal", {4, 4, 4, 4}, {4, 4, 4, 4}, 5},
  };
  for (const Case& c : cases) {
    calls = 0;
    std::vector<int> values = c.values;
    EXPECT_EQ(
        HeapSortArray(values.data(), 4, static_cast<int>(values.size()), AscendingInt, nullptr), 1)
        << c.name;
    EXPECT_EQ(values, c.result) << c.name;
    EXPECT_EQ(calls, c.comparisons) << c.name;
  }
}

// Records that carry their input position beside the key show the tie rules from outside: with
// keys 2, 2, 1, sift-up leaves the second 2 below the first, the drain promotes the left child
// on a tie, and the second 2 comes out ahead of the first. Exchanging equal elements while
// sifting up, or promoting the right child on a tie, gives input order instead.
TEST(ArraySortTies, FollowTheTieRulesSoEqualKeysLeaveInputOrder) {
  struct Keyed {
    std::int32_t key;
    std::int32_t inputPosition;
  };
  std::vector<Keyed> items = {{2, 0}, {2, 1}, {1, 2}};
  const auto ascendingKey = [](const void* data, int, int i, int j) {
    const auto* keyed = static_cast<const Keyed*>(data);
    return (keyed[j].key > keyed[i].key) - (keyed[j].key < keyed[i].key);
  };
  ASSERT_EQ(HeapSortArray(items.data(), static_cast<int>(sizeof(Keyed)), 3, ascendingKey, nullptr),
            1);
  std::vector<std::int32_t> positions;
  for (const Keyed& item : items) positions.push_back(item.inputPosition);
  EXPECT_EQ(positions, (std::vector<std::int32_t>{2, 1, 0}));
}

TEST_F(ArraySort, DefaultComparatorsSortDescendingOverTheWholeRange) {
  std::vector<std::int16_t> shorts = {3, -1, 7};
  EXPECT_EQ(HeapSortArray(shorts.data(), 2, 3, nullptr, nullptr), 1);
  EXPECT_EQ(shorts, (std::vector<std::int16_t>{7, 3, -1}));

  std::vector<std::int16_t> extremes = {SHRT_MIN, SHRT_MAX, 0, -1};
  EXPECT_EQ(HeapSortArray(extremes.data(), 2, 4, nullptr, nullptr), 1);
  EXPECT_EQ(extremes, (std::vector<std::int16_t>{SHRT_MAX, 0, -1, SHRT_MIN}));

  std::vector<std::int32_t> ints = {-1, INT_MAX, INT_MIN};
  EXPECT_EQ(HeapSortArray(ints.data(), 4, 3, nullptr, nullptr), 1);
  EXPECT_EQ(ints, (std::vector<std::int32_t>{INT_MAX, -1, INT_MIN}));

  std::vector<std::int32_t> two = {1, 2};
  EXPECT_EQ(HeapSortArray(two.data(), 4, 2, nullptr, nullptr), 1);
  EXPECT_EQ(two, (std::vector<std::int32_t>{2, 1}));
}

TEST_F(ArraySort, NoElementOrOneElementIsNeverCompared) {
  int one = 42;
  EXPECT_EQ(HeapSortArray(&one, 4, 1, AscendingInt, nullptr), 1);
  EXPECT_EQ(HeapSortArray(nullptr, 4, 0, AscendingInt, nullptr), 1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(one, 42);
}

// Arguments that cannot be sorted: the run function returns 0, calls nothing, touches nothing.
TEST_F(ArraySort, RefusesWhatItCannotSortAndTouchesNothing) {
  struct Refused {
    const char* why;
    int itemSize;
    int count;
    THeapSortCompare compare;
    bool nullData;
  };
  const Refused cases[] = {
      {"one-byte items, default comparator would read four", 1, 8, nullptr, false},
      {"three-byte items, default comparator would read four", 3, 8, nullptr, false},
      {"item size zero", 0, 8, AscendingInt, false},
      {"negative item size", -4, 2, AscendingInt, false},
      {"negative count", 4, -1, AscendingInt, false},
      {"no data", 4, 3, AscendingInt, true},
  };
  for (const Refused& c : cases) {
    std::vector<unsigned char> bytes(64);
    std::iota(bytes.begin(), bytes.end(), 0);
    const std::vector<unsigned char> before = bytes;
    void* data = c.nullData ? nullptr : bytes.data();
    EXPECT_EQ(HeapSortArray(data, c.itemSize, c.count, c.compare, nullptr), 0) << c.why;
    EXPECT_EQ(bytes, before) << c.why;
  }
  EXPECT_EQ(calls, 0);
}

TEST_F(ArraySort, AFailingComparatorLeavesTheDataUntouched) {
  const std::vector<int> original = worked_example::Values();
  for (int failAt : {1, 9, worked_example::Comparisons}) {
    calls = 0;
    throwAtCall = failAt;
    std::vector<int> values = original;
    EXPECT_EQ(
        HeapSortArray(values.data(), 4, static_cast<int>(values.size()), AscendingInt, nullptr), 0)
        << failAt;
    EXPECT_EQ(values, original) << failAt;
  }
}

// Anonymous memory in huge pages where the kernel allows it: touching gigabytes a page fault per
// 4 KiB page at a time takes seconds.
class HugeBuffer {
 public:
  explicit HugeBuffer(std::size_t bytes) : bytes_(bytes) {
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    madvise(memory, bytes, MADV_HUGEPAGE);
    data_ = static_cast<char*>(memory);
  }
  HugeBuffer(const HugeBuffer&) = delete;
  HugeBuffer& operator=(const HugeBuffer&) = delete;
  ~HugeBuffer() {
    if (data_ != nullptr) munmap(data_, bytes_);
  }
  char* get() const { return data_; }

 private:
  std::size_t bytes_;
  char* data_ = nullptr;
};

// The kernel's estimate of the memory that can be had without swapping (MemAvailable in
// /proc/meminfo), in bytes; 0 when it cannot be read.
std::size_t AvailableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::size_t kibibytes = 0;
  while (meminfo >> key >> kibibytes) {
    if (key == "MemAvailable:") return kibibytes * 1024;
    meminfo.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return 0;
}

// Three elements of 1 GiB each: the last one starts 2 GiB into the array, past what a 32-bit
// offset reaches. Keys at each element's start and end show that whole elements moved.
// Labelled bigmem in CTest. Memory is overcommitted, so a successful mmap proves nothing: without
// the free memory up front the kernel would kill the run while the buffers fill.
TEST_F(ArraySort, AddressesElementsBeyondTwoGibibytes) {
  constexpr int ItemSize = 1 << 30;
  constexpr std::size_t Bytes = 3 * std::size_t{ItemSize};
  // The array, the sorter's one-element scratch buffer, and room for the rest of the process.
  constexpr std::size_t Needed = Bytes + std::size_t{ItemSize} + (std::size_t{1} << 29);
  const std::size_t available = AvailableMemory();
  if (available < Needed) {
    GTEST_SKIP() << "needs " << (Needed >> 20) << " MiB of available memory, has "
                 << (available >> 20) << " MiB";
  }
  HugeBuffer data(Bytes);
  if (!data.get()) GTEST_SKIP() << "3 GiB not available";
  const auto element = [&](std::size_t k) { return data.get() + k * ItemSize; };
  for (std::size_t k = 0; k < 3; ++k) {
    const auto key = static_cast<std::int32_t>(k + 1);
    std::memcpy(element(k), &key, sizeof key);
    element(k)[ItemSize - 1] = static_cast<char>('a' + k);
  }

  ASSERT_EQ(HeapSortArray(data.get(), ItemSize, 3, nullptr, nullptr), 1);  // descending

  for (std::size_t k = 0; k < 3; ++k) {
    std::int32_t key;
    std::memcpy(&key, element(k), sizeof key);
    EXPECT_EQ(key, static_cast<std::int32_t>(3 - k));
    EXPECT_EQ(element(k)[ItemSize - 1], static_cast<char>('c' - k));
  }
}

// A record wider than any built-in type; only key decides the order.
struct Record {
  std::int32_t key;
  std::int32_t payload[2];
  friend bool operator==(const Record&, const Record&) = default;
};

int RecordKeyAscending(const void* data, int, int i, int j) {
  const auto* records = static_cast<const Record*>(data);
  return (records[j].key > records[i].key) - (records[j].key < records[i].key);
}

int ByteAscending(const void* data, int, int i, int j) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  return static_cast<int>(bytes[j] > bytes[i]) - static_cast<int>(bytes[j] < bytes[i]);
}

std::vector<int> Sizes() {
  return {0, 1, 2, 3, 7, 8, 9, 255, 256, 257, 1023, 1024, 1025, 4099};
}

class RandomArrays : public testing::TestWithParam<int> {
 protected:
  std::mt19937 random{static_cast<std::uint32_t>(GetParam())};
  // Small ranges give many ties, large ones few.
  int Draw(int range) { return std::uniform_int_distribution<int>(0, range)(random); }
};

TEST_P(RandomArrays, AgreeWithStdSortInEveryWidth) {
  const int count = GetParam();
  for (int range : {3, 1000, INT_MAX}) {
    std::vector<std::int32_t> ints(static_cast<size_t>(count));
    for (auto& v : ints) v = Draw(range) - range / 2;
    std::vector<std::int32_t> expectedInts = ints;
    std::sort(expectedInts.begin(), expectedInts.end(), std::greater<>());
    ASSERT_EQ(HeapSortArray(ints.data(), 4, count, nullptr, nullptr), 1);
    EXPECT_EQ(ints, expectedInts) << "int32, range " << range;

    std::vector<std::int16_t> shorts(static_cast<size_t>(count));
    for (auto& v : shorts) v = static_cast<std::int16_t>(Draw(std::min(range, 65535)) - 32768);
    std::vector<std::int16_t> expectedShorts = shorts;
    std::sort(expectedShorts.begin(), expectedShorts.end(), std::greater<>());
    ASSERT_EQ(HeapSortArray(shorts.data(), 2, count, nullptr, nullptr), 1);
    EXPECT_EQ(shorts, expectedShorts) << "int16, range " << range;

    std::vector<unsigned char> bytes(static_cast<size_t>(count));
    for (auto& v : bytes) v = static_cast<unsigned char>(Draw(std::min(range, 255)));
    std::vector<unsigned char> expectedBytes = bytes;
    std::sort(expectedBytes.begin(), expectedBytes.end());
    ASSERT_EQ(HeapSortArray(bytes.data(), 1, count, ByteAscending, nullptr), 1);
    EXPECT_EQ(bytes, expectedBytes) << "bytes, range " << range;

    std::vector<Record> records(static_cast<size_t>(count));
    for (size_t k = 0; k < records.size(); ++k) {
      records[k] = {Draw(range), {static_cast<std::int32_t>(k), -static_cast<std::int32_t>(k)}};
    }
    const std::vector<Record> before = records;
    ASSERT_EQ(HeapSortArray(records.data(), static_cast<int>(sizeof(Record)), count,
                            RecordKeyAscending, nullptr),
              1);
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end(),
                               [](const Record& a, const Record& b) { return a.key < b.key; }))
        << "records, range " << range;
    EXPECT_TRUE(std::is_permutation(records.begin(), records.end(), before.begin(), before.end()))
        << "records, range " << range;
  }
}

using Calls = std::vector<std::pair<int, int>>;

// The comparator calls of the documented algorithm, written plainly: sift-up insertion, then a
// drain whose hole sinks along the outranking children (ties promote the left one) and leaves
// the slot where it ends empty. Smaller values outrank larger ones.
Calls ReferenceCalls(const std::vector<int>& values) {
  constexpr int Empty = -1;
  const auto count = static_cast<std::int64_t>(values.size());
  Calls calls;
  const auto compare = [&](int i, int j) {
    calls.emplace_back(i, j);
    const int a = values[static_cast<size_t>(i)];
    const int b = values[static_cast<size_t>(j)];
    return (b > a) - (b < a);
  };
  std::vector<int> heap(values.size());
  std::iota(heap.begin(), heap.end(), 0);
  for (std::int64_t i = 1; i < count; ++i) {
    for (auto slot = static_cast<size_t>(i); slot > 0; slot = (slot - 1) / 2) {
      if (compare(heap[(slot - 1) / 2], heap[slot]) >= 0) break;
      std::swap(heap[(slot - 1) / 2], heap[slot]);
    }
  }
  for (std::int64_t i = 0; i < count; ++i) {
    size_t slot = 0;
    while (true) {
      const size_t left = 2 * slot + 1;
      const size_t right = left + 1;
      const bool leftFilled = static_cast<std::int64_t>(left) < count && heap[left] != Empty;
      const bool rightFilled = static_cast<std::int64_t>(right) < count && heap[right] != Empty;
      if (!leftFilled && !rightFilled) break;
      size_t child = leftFilled ? left : right;
      if (leftFilled && rightFilled) child = compare(heap[left], heap[right]) >= 0 ? left : right;
      heap[slot] = heap[child];
      slot = child;
    }
    heap[slot] = Empty;
  }
  return calls;
}

Calls* recordedCalls = nullptr;

int RecordingAscendingInt(const void* data, int itemSize, int i, int j) {
  recordedCalls->emplace_back(i, j);
  return DefaultCompareInt(data, itemSize, j, i);
}

// Sorts values under a recording ascending comparator; its calls must be those of the reference.
void ExpectTheReferenceCalls(std::vector<int> values, const std::string& what) {
  const Calls expected = ReferenceCalls(values);
  Calls calls;
  recordedCalls = &calls;
  ASSERT_EQ(HeapSortArray(values.data(), 4, static_cast<int>(values.size()), RecordingAscendingInt,
                          nullptr),
            1)
      << what;
  recordedCalls = nullptr;
  EXPECT_EQ(calls, expected) << what;
}

// The engine reads its heap ahead of the comparisons and handles the heap's last levels apart;
// neither may change which comparisons it makes, nor their order. Odd and even counts give a
// last parent with two children or one; small value ranges give ties.
TEST(ArraySortCalls, AreThoseOfTheDocumentedAlgorithm) {
  ExpectTheReferenceCalls(worked_example::Values(), "the worked example");
  ExpectTheReferenceCalls({2, 2, 1}, "ties");
  std::mt19937 random(11);
  for (int count : {2, 3, 4, 5, 6, 7, 12, 13, 100, 1000, 1001, 4096, 4097}) {
    for (int range : {2, 1000000}) {
      std::vector<int> values(static_cast<size_t>(count));
      for (int& v : values) v = std::uniform_int_distribution<int>(0, range)(random);
      ExpectTheReferenceCalls(
          values, "count " + std::to_string(count) + ", range " + std::to_string(range));
    }
  }
}

// Index arrays of 1 MiB and more take whole huge pages; 600,000 ints need 2.4 MB, so each array
// ends inside its second huge page and the sanitizer build checks every slot of it.
TEST(ArraySortLarge, SortsAnArrayWhoseIndicesSpanHugePages) {
  constexpr int Count = 600000;
  std::mt19937 random(5);
  std::vector<std::int32_t> values(Count);
  for (auto& v : values) v = static_cast<std::int32_t>(random());
  std::vector<std::int32_t> expected = values;
  std::sort(expected.begin(), expected.end(), std::greater<>());
  ASSERT_EQ(HeapSortArray(values.data(), 4, Count, nullptr, nullptr), 1);
  EXPECT_EQ(values, expected);
}

// Ascending by the 32-bit key at each element's start.
int KeyAscending(const void* data, int itemSize, int i, int j) {
  return DefaultCompareInt(data, itemSize, j, i);
}

// With no threshold every array counts as far data: the sorter asks for elements ahead of the
// comparisons and the exchanges. That may change neither the calls nor the result, in any width:
// elements narrower than a cache line, straddling lines, and wider than what is asked for ahead.
TEST(ArraySortFarData, AskingAheadChangesNeitherTheCallsNorTheResult) {
  constexpr std::int64_t NoThreshold = 0;
  std::mt19937 random(3);
  for (int count : {2, 3, 12, 13, 1000, 4097}) {
    std::vector<int> values(static_cast<size_t>(count));
    for (int& v : values) v = std::uniform_int_distribution<int>(0, 1000)(random);
    const Calls expected = ReferenceCalls(values);
    Calls calls;
    recordedCalls = &calls;
    THeapSort(values.data(), 4, count, RecordingAscendingInt, NoThreshold).Sort(nullptr);
    recordedCalls = nullptr;
    EXPECT_EQ(calls, expected) << "count " << count;
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "count " << count;
  }
  for (int itemSize : {8, 12, 100, 1500}) {
    constexpr int Count = 777;
    const auto width = static_cast<size_t>(itemSize);
    // Each element: its key first, the key's low byte in its last byte.
    std::vector<unsigned char> bytes(width * Count);
    for (size_t k = 0; k < Count; ++k) {
      const auto key = std::uniform_int_distribution<std::int32_t>(0, 500)(random);
      std::memcpy(&bytes[k * width], &key, sizeof key);
      bytes[k * width + width - 1] = static_cast<unsigned char>(key);
    }
    THeapSort(bytes.data(), itemSize, Count, KeyAscending, NoThreshold).Sort(nullptr);
    std::int32_t previous = INT_MIN;
    for (size_t k = 0; k < Count; ++k) {
      std::int32_t key;
      std::memcpy(&key, &bytes[k * width], sizeof key);
      EXPECT_LE(previous, key) << "item size " << itemSize << ", position " << k;
      EXPECT_EQ(bytes[k * width + width - 1], static_cast<unsigned char>(key))
          << "item size " << itemSize << ", position " << k << ": not a whole element";
      previous = key;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RandomArrays, testing::ValuesIn(Sizes()),
                         [](const testing::TestParamInfo<int>& size) {
                           return "Count" + std::to_string(size.param);
                         });

}  // namespace
