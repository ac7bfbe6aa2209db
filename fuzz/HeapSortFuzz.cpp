// SPDX-License-Identifier: GPL-3.0-or-later
// HeapSortArray and HeapSortList on arguments drawn from the input: element size, count,
// contents or lines, and a comparator that may be the engine's own, may answer inconsistently and
// may throw at a chosen call. Checks the contract: a result of 1 leaves a permutation of the
// input, sorted under the comparator when that is a consistent order; a result of 0 leaves the
// same elements, untouched when the arguments were refused or the comparator threw; arguments
// that describe an array and a comparator that does not throw give 1.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "engine/Myheapsort.h"
#include "vcl/text/StringList.h"

namespace {

// Bounds that keep one run in the millisecond range; the engine's logic does not change with size.
constexpr int MaxItemSize = 24;
constexpr int MaxCount = 512;
constexpr long MaxThrowAtCall = 30000;

enum class Ordering {
  Default,    // a null comparator: the engine's default for the width
  KeyBytes,   // a consistent order: a byte range of each element, compared unsigned
  Arbitrary,  // answers replayed from the input, with no order behind them
  Ascending,  // the engine's own ascending comparator, where the elements hold its key
  kMaxValue = Ascending
};

// What the comparators do for the current input. The engine takes plain function pointers with no
// context, so they read it here; each input sets it afresh.
struct ComparatorScript {
  static inline int keyOffset = 0;
  static inline int keyLength = 0;
  static inline bool descending = false;
  static inline std::vector<std::int8_t> answers;
  static inline std::size_t nextAnswer = 0;
  static inline long calls = 0;
  static inline long throwAtCall = 0;  // 0: never
  static inline bool threw = false;

  // Counts one call; throws on call number throwAtCall.
  static void CountCall() {
    if (++calls != throwAtCall) return;
    threw = true;
    throw std::runtime_error("comparator failed at the chosen call");
  }
};

// The target's own bookkeeping below goes without coverage hooks: its branches say nothing about
// the engine, and the hooks took most of the run time.

// The key order, uncounted: negative when element j outranks element i.
[[clang::no_sanitize("coverage")]] int KeyOrder(const void* data, int itemSize, int i, int j) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  const unsigned char* a = bytes + static_cast<std::ptrdiff_t>(i) * itemSize;
  const unsigned char* b = bytes + static_cast<std::ptrdiff_t>(j) * itemSize;
  const auto length = static_cast<std::size_t>(ComparatorScript::keyLength);
  a += ComparatorScript::keyOffset;
  b += ComparatorScript::keyOffset;
  return ComparatorScript::descending ? std::memcmp(a, b, length) : std::memcmp(b, a, length);
}

int CompareKeyBytes(const void* data, int itemSize, int i, int j) {
  ComparatorScript::CountCall();
  return KeyOrder(data, itemSize, i, j);
}

int NextAnswer() {
  ComparatorScript::CountCall();
  const auto& answers = ComparatorScript::answers;
  return answers[ComparatorScript::nextAnswer++ % answers.size()];
}

int CompareArbitrarily(const void*, int, int, int) {
  return NextAnswer();
}

int CompareItemsArbitrarily(TStringList*, int, int) {
  return NextAnswer();
}

// The order the sorted data must follow, uncounted; null for an arbitrary comparator.
THeapSortCompare ReferenceOrder(Ordering ordering, int itemSize) {
  if (ordering == Ordering::KeyBytes) return KeyOrder;
  if (ordering == Ordering::Ascending) return AscendingCompareInt;
  if (ordering == Ordering::Default) return itemSize == 2 ? DefaultCompareShort : DefaultCompareInt;
  return nullptr;
}

THeapSortCompare ComparatorFor(Ordering ordering) {
  if (ordering == Ordering::KeyBytes) return CompareKeyBytes;
  if (ordering == Ordering::Ascending) return AscendingCompareInt;
  if (ordering == Ordering::Arbitrary) return CompareArbitrarily;
  return nullptr;
}

// Sets the script for this input from the provider.
void ReadScript(FuzzedDataProvider& input, int itemSize) {
  const int width = std::max(itemSize, 0);
  ComparatorScript::keyOffset = input.ConsumeIntegralInRange(0, width);
  ComparatorScript::keyLength =
      input.ConsumeIntegralInRange(0, width - ComparatorScript::keyOffset);
  ComparatorScript::descending = input.ConsumeBool();
  ComparatorScript::answers =
      input.ConsumeBytes<std::int8_t>(input.ConsumeIntegralInRange<std::size_t>(1, 32));
  if (ComparatorScript::answers.empty()) ComparatorScript::answers.push_back(0);
  ComparatorScript::nextAnswer = 0;
  ComparatorScript::calls = 0;
  ComparatorScript::throwAtCall =
      input.ConsumeBool() ? 0 : input.ConsumeIntegralInRange(1L, MaxThrowAtCall);
  ComparatorScript::threw = false;
}

// count elements of itemSize bytes, the contents repeated to fill them (zeros without contents);
// 64 bytes when the arguments describe no array, to show that they stay untouched.
[[clang::no_sanitize("coverage")]] std::vector<unsigned char> Elements(
    int itemSize, int count, const std::vector<unsigned char>& contents) {
  const bool describesArray = itemSize >= 1 && count >= 0;
  std::vector<unsigned char> data(
      describesArray ? static_cast<std::size_t>(itemSize) * static_cast<std::size_t>(count) : 64);
  for (std::size_t k = 0; k < data.size() && !contents.empty(); ++k) {
    data[k] = contents[k % contents.size()];
  }
  return data;
}

// Views of the elements in ascending byte order: equal for permutations.
[[clang::no_sanitize("coverage")]] std::vector<std::string_view> SortedElements(
    const std::vector<unsigned char>& data, int itemSize) {
  std::vector<std::string_view> elements;
  const auto width = static_cast<std::size_t>(itemSize);
  for (std::size_t start = 0; start + width <= data.size(); start += width) {
    elements.emplace_back(reinterpret_cast<const char*>(data.data() + start), width);
  }
  std::sort(elements.begin(), elements.end());
  return elements;
}

// True when no element is outranked by the one after it.
[[clang::no_sanitize("coverage")]] bool IsSorted(const std::vector<unsigned char>& data,
                                                 int itemSize, int count, THeapSortCompare order) {
  for (int k = 0; k + 1 < count; ++k) {
    if (order(data.data(), itemSize, k, k + 1) < 0) return false;
  }
  return true;
}

// The lines of list.
[[clang::no_sanitize("coverage")]] std::vector<std::u16string> Lines(const TStringList& list) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.emplace_back(list.Strings(i).View());
  return lines;
}

// HeapSortList on lines of code units from the input (a unit of 0xFFFF ends a line), under the
// default comparator, answers replayed from the input, or either throwing at a chosen call.
void SortList(FuzzedDataProvider& input) {
  const bool arbitrary = input.ConsumeBool();
  ReadScript(input, 0);
  TStringList list;
  std::u16string line;
  while (input.remaining_bytes() >= 2 && list.Count() < MaxCount) {
    const auto unit = input.ConsumeIntegral<std::uint16_t>();
    if (unit != 0xFFFF) {
      line += static_cast<char16_t>(unit);
      continue;
    }
    list.Add(UnicodeString(line));
    line.clear();
  }
  const std::vector<std::u16string> before = Lines(list);
  const auto countingDefault = [](TStringList* items, int i, int j) {
    ComparatorScript::CountCall();
    return DefaultCompareStrings(items, i, j);
  };
  // Without a chosen call to fail at, the default itself, as the window passes it.
  const THeapSortStringsCompare compare = arbitrary ? CompareItemsArbitrarily
                                          : ComparatorScript::throwAtCall == 0
                                              ? static_cast<THeapSortStringsCompare>(nullptr)
                                              : countingDefault;

  const int result = HeapSortList(&list, compare, nullptr);

  std::vector<std::u16string> after = Lines(list);
  if (result == 1 && !arbitrary) {
    Require(std::is_sorted(after.begin(), after.end()), "the lines ascend by their code units");
  }
  Require(result == (ComparatorScript::threw ? 0 : 1), "only a comparator that throws fails");
  if (result == 0) Require(after == before, "a failed sort leaves the list untouched");
  std::vector<std::u16string> sortedBefore = before;
  std::sort(sortedBefore.begin(), sortedBefore.end());
  std::sort(after.begin(), after.end());
  Require(after == sortedBefore, "the list holds the same lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider input(bytes, size);
  if (input.ConsumeIntegralInRange(0, 3) == 0) {
    SortList(input);
    return 0;
  }
  const int itemSize = input.ConsumeIntegralInRange(-1, MaxItemSize);
  const int count = input.ConsumeIntegralInRange(-1, MaxCount);
  const bool nullData = input.ConsumeIntegralInRange(0, 15) == 0;
  auto ordering = input.ConsumeEnum<Ordering>();
  // The ascending comparator reads four bytes of each element, as the default does.
  if (ordering == Ordering::Ascending && itemSize < 4) ordering = Ordering::Default;
  ReadScript(input, itemSize);
  std::vector<unsigned char> data =
      Elements(itemSize, count, input.ConsumeRemainingBytes<unsigned char>());
  const std::vector<unsigned char> before = data;

  const int result = HeapSortArray(nullData ? nullptr : data.data(), itemSize, count,
                                   ComparatorFor(ordering), nullptr);

  const bool noDefaultForWidth = ordering == Ordering::Default && (itemSize == 1 || itemSize == 3);
  const bool refused = itemSize < 1 || count < 0 || (nullData && count > 0) || noDefaultForWidth;
  const int elementSize = std::max(itemSize, 1);
  Require(SortedElements(data, elementSize) == SortedElements(before, elementSize),
          "the data hold the same elements");
  if (refused) {
    Require(result == 0, "arguments that describe no sortable array are refused");
    Require(ComparatorScript::calls == 0, "a refused sort calls no comparator");
  } else if (ComparatorScript::threw) {
    Require(result == 0, "a comparator that throws fails the sort");
  } else {
    Require(result == 1, "a sort whose comparator does not throw succeeds");
  }
  if (result == 0) Require(data == before, "a failed sort leaves the data untouched");
  const THeapSortCompare order = ReferenceOrder(ordering, itemSize);
  if (result == 1 && order != nullptr && !nullData) {
    Require(IsSorted(data, itemSize, count, order), "the data are sorted under the comparator");
  }
  return 0;
}
