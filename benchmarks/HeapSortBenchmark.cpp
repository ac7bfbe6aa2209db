// SPDX-License-Identifier: GPL-3.0-or-later
// The engine against the standard library's sorts on the same random data: 32- and 16-bit
// integers, 64- and 256-byte records with an int key, and string lists. Most contenders get their
// comparison through a function pointer they cannot inline, as the engine does with a caller's
// comparator; "HeapSortArray+own" is the engine with a comparator of its own, which it ranks by
// keys kept beside the indices, against "make_heap+sort_heap+inlined", the standard heap sort
// with the comparison inlined. Each benchmark has a twin under "calls/" that counts its
// comparator calls in one untimed pass and reports them divided by log2(n!), the average least
// any comparison sort needs (the engine's own comparators count nothing). Times are wall times:
// with its own comparators the engine sorts on two threads from 65536 elements on.
// Run: build/benchmarks/heapsort_benchmark (scripts/bench runs it and writes docs/BENCHMARKS.md)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Myheapsort.h"
#include "vcl/text/StringList.h"

namespace {

// qsort's comparator form: negative when a belongs before b.
using ItemCompare = int (*)(const void* a, const void* b);

// The calls of the counting comparators. Comparators are plain function pointers with no room
// for a context, so the count is static; each counted pass resets it first.
struct ComparatorCalls {
  static inline std::int64_t calls = 0;
};

template <std::size_t Size>
struct Record {
  std::int32_t key;
  std::array<std::byte, Size - sizeof(std::int32_t)> payload;
};
static_assert(sizeof(Record<64>) == 64 && sizeof(Record<256>) == 256);

// Every array sorts ascending by its sort key; 16-bit values sort descending, as the window's
// "Short" command sorts them.
std::int32_t SortKey(std::int32_t value) {
  return value;
}
std::int32_t SortKey(std::int16_t value) {
  return -std::int32_t{value};
}
template <std::size_t Size>
std::int32_t SortKey(const Record<Size>& record) {
  return record.key;
}

int ThreeWay(std::int32_t a, std::int32_t b) {
  return (a > b) - (a < b);
}

template <class Item>
int CompareItems(const void* a, const void* b) {
  return ThreeWay(SortKey(*static_cast<const Item*>(a)), SortKey(*static_cast<const Item*>(b)));
}

template <class Item>
int CountedCompareItems(const void* a, const void* b) {
  ++ComparatorCalls::calls;
  return CompareItems<Item>(a, b);
}

// The engine's form: negative when element j belongs before element i.
template <class Item>
int CompareElements(const void* data, int, int i, int j) {
  const auto* items = static_cast<const Item*>(data);
  return ThreeWay(SortKey(items[j]), SortKey(items[i]));
}

template <class Item>
int CountedCompareElements(const void* data, int itemSize, int i, int j) {
  ++ComparatorCalls::calls;
  return CompareElements<Item>(data, itemSize, i, j);
}

int CompareTexts(const void* a, const void* b) {
  return static_cast<const UnicodeString*>(a)->View().compare(
      static_cast<const UnicodeString*>(b)->View());
}

int CountedCompareTexts(const void* a, const void* b) {
  ++ComparatorCalls::calls;
  return CompareTexts(a, b);
}

// Ascending by UTF-16 code units, in the engine's form for lists.
int CompareListItems(TStringList* list, int i, int j) {
  return list->Strings(j).View().compare(list->Strings(i).View());
}

int CountedCompareListItems(TStringList* list, int i, int j) {
  ++ComparatorCalls::calls;
  return CompareListItems(list, i, j);
}

// A comparator object for the std algorithms that calls compare through a pointer the optimizer
// treats as unknown, so it can neither inline nor specialise the call.
template <class Item>
class ThroughPointer {
 public:
  explicit ThroughPointer(ItemCompare compare) : compare_(compare) {
    benchmark::DoNotOptimize(compare_);
  }
  bool operator()(const Item& a, const Item& b) const { return compare_(&a, &b) < 0; }

 private:
  ItemCompare compare_;
};

// The engine's comparators, hidden from the optimizer the same way; the engine's own code sits
// in another translation unit anyway.
template <class Compare>
Compare Opaque(Compare compare) {
  benchmark::DoNotOptimize(compare);
  return compare;
}

enum class Contender { Engine, EngineOwn, StdHeap, StdHeapInlined, StdSort, Qsort };

const char* NameOf(Contender contender) {
  switch (contender) {
    case Contender::Engine:
      return "HeapSortArray";
    case Contender::EngineOwn:
      return "HeapSortArray+own";
    case Contender::StdHeap:
      return "make_heap+sort_heap";
    case Contender::StdHeapInlined:
      return "make_heap+sort_heap+inlined";
    case Contender::StdSort:
      return "std::sort";
    case Contender::Qsort:
      return "qsort";
  }
  return "?";
}

constexpr unsigned Seed = 42;

template <class Item>
Item RandomItem(std::mt19937& random) {
  const auto bits = static_cast<std::uint32_t>(random());
  if constexpr (std::is_same_v<Item, std::int32_t> || std::is_same_v<Item, std::int16_t>) {
    return static_cast<Item>(bits);
  } else {
    Item record{};
    record.key = static_cast<std::int32_t>(bits);
    std::fill(record.payload.begin(), record.payload.end(), static_cast<std::byte>(bits));
    return record;
  }
}

template <class Item>
std::vector<Item> RandomItems(std::int64_t count) {
  std::mt19937 random(Seed);
  std::vector<Item> items(static_cast<std::size_t>(count));
  for (Item& item : items) item = RandomItem<Item>(random);
  return items;
}

// Printable ASCII, 8 to 20 characters, both cases.
std::vector<UnicodeString> RandomTexts(std::int64_t count) {
  std::mt19937 random(Seed);
  std::uniform_int_distribution<int> length(8, 20);
  std::uniform_int_distribution<int> character(0x21, 0x7E);
  std::vector<UnicodeString> texts;
  texts.reserve(static_cast<std::size_t>(count));
  std::u16string text;
  for (std::int64_t k = 0; k < count; ++k) {
    text.resize(static_cast<std::size_t>(length(random)));
    for (char16_t& c : text) c = static_cast<char16_t>(character(random));
    texts.emplace_back(std::u16string_view(text));
  }
  return texts;
}

// The engine's own comparator that orders items as SortKey does: 16-bit values descending, every
// other key ascending.
template <class Item>
THeapSortCompare OwnComparator() {
  if constexpr (std::is_same_v<Item, std::int16_t>) {
    return DefaultCompareShort;
  } else {
    return AscendingCompareInt;
  }
}

// Sorts items with contender under the given comparators; false when the engine reports failure.
template <class Item>
bool SortArray(Contender contender, std::vector<Item>& items, THeapSortCompare compareElements,
               ItemCompare compareItems) {
  const auto inlined = [](const Item& a, const Item& b) { return SortKey(a) < SortKey(b); };
  switch (contender) {
    case Contender::Engine:
    case Contender::EngineOwn:
      return HeapSortArray(items.data(), static_cast<int>(sizeof(Item)),
                           static_cast<int>(items.size()),
                           contender == Contender::Engine ? compareElements : OwnComparator<Item>(),
                           nullptr) == 1;
    case Contender::StdHeap:
      std::make_heap(items.begin(), items.end(), ThroughPointer<Item>(compareItems));
      std::sort_heap(items.begin(), items.end(), ThroughPointer<Item>(compareItems));
      return true;
    case Contender::StdHeapInlined:
      std::make_heap(items.begin(), items.end(), inlined);
      std::sort_heap(items.begin(), items.end(), inlined);
      return true;
    case Contender::StdSort:
      std::sort(items.begin(), items.end(), ThroughPointer<Item>(compareItems));
      return true;
    case Contender::Qsort:
      std::qsort(items.data(), items.size(), sizeof(Item), compareItems);
      return true;
  }
  return false;
}

template <class Item>
bool IsSorted(const std::vector<Item>& items) {
  return std::is_sorted(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return CompareItems<Item>(&a, &b) < 0;
  });
}

// log2(n!), the information-theoretic least number of comparisons on average.
double Log2Factorial(std::int64_t n) {
  return std::lgamma(static_cast<double>(n) + 1.0) / std::log(2.0);
}

void ReportCalls(benchmark::State& state, std::int64_t calls) {
  state.counters["calls_per_log2_n_factorial"] =
      static_cast<double>(calls) / Log2Factorial(state.range(0));
}

template <class Item>
void BM_SortArray(benchmark::State& state, Contender contender) {
  const std::vector<Item> input = RandomItems<Item>(state.range(0));
  const THeapSortCompare compareElements = Opaque(&CompareElements<Item>);
  std::vector<Item> items;
  for (auto _ : state) {
    state.PauseTiming();
    items = input;
    state.ResumeTiming();
    if (!SortArray(contender, items, compareElements, &CompareItems<Item>)) {
      state.SkipWithError("the sort failed");
      return;
    }
    benchmark::ClobberMemory();
  }
  if (!IsSorted(items)) state.SkipWithError("the result is out of order");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Runs once (see Register), so the count is that of one sort.
template <class Item>
void BM_CountArrayCalls(benchmark::State& state, Contender contender) {
  std::vector<Item> items = RandomItems<Item>(state.range(0));
  for (auto _ : state) {
    ComparatorCalls::calls = 0;
    SortArray(contender, items, Opaque(&CountedCompareElements<Item>), &CountedCompareItems<Item>);
  }
  ReportCalls(state, ComparatorCalls::calls);
}

void Refill(TStringList& list, const std::vector<UnicodeString>& texts) {
  list.Clear();
  for (const UnicodeString& text : texts) list.Add(text);
}

bool IsSorted(const TStringList& list) {
  for (int i = 1; i < list.Count(); ++i) {
    if (list.Strings(i - 1).View() > list.Strings(i).View()) return false;
  }
  return true;
}

// With compare: the window's comparator, or one written through Strings().
void BM_HeapSortList(benchmark::State& state, THeapSortStringsCompare compare) {
  const std::vector<UnicodeString> texts = RandomTexts(state.range(0));
  compare = Opaque(compare);
  TStringList list;
  for (auto _ : state) {
    state.PauseTiming();
    Refill(list, texts);
    state.ResumeTiming();
    if (HeapSortList(&list, compare, nullptr) != 1) {
      state.SkipWithError("the sort failed");
      return;
    }
    benchmark::ClobberMemory();
  }
  if (!IsSorted(list)) state.SkipWithError("the result is out of order");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CountHeapSortListCalls(benchmark::State& state, THeapSortStringsCompare) {
  TStringList list;
  Refill(list, RandomTexts(state.range(0)));
  for (auto _ : state) {
    ComparatorCalls::calls = 0;
    HeapSortList(&list, Opaque(&CountedCompareListItems), nullptr);
  }
  ReportCalls(state, ComparatorCalls::calls);
}

void BM_StdSortTexts(benchmark::State& state) {
  const std::vector<UnicodeString> input = RandomTexts(state.range(0));
  std::vector<UnicodeString> texts;
  for (auto _ : state) {
    state.PauseTiming();
    texts = input;
    state.ResumeTiming();
    std::sort(texts.begin(), texts.end(), ThroughPointer<UnicodeString>(&CompareTexts));
    benchmark::ClobberMemory();
  }
  if (!std::is_sorted(texts.begin(), texts.end(),
                      [](const auto& a, const auto& b) { return a.View() < b.View(); })) {
    state.SkipWithError("the result is out of order");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CountStdSortTextsCalls(benchmark::State& state) {
  std::vector<UnicodeString> texts = RandomTexts(state.range(0));
  for (auto _ : state) {
    ComparatorCalls::calls = 0;
    std::sort(texts.begin(), texts.end(), ThroughPointer<UnicodeString>(&CountedCompareTexts));
  }
  ReportCalls(state, ComparatorCalls::calls);
}

using Sizes = std::vector<std::int64_t>;

// Registers the timed benchmark alone as "name/count".
template <class Timed, class... Args>
void RegisterTimed(const std::string& name, const Sizes& sizes, Timed timed, Args... args) {
  auto* timing = benchmark::RegisterBenchmark(name.c_str(), timed, args...);
  for (std::int64_t size : sizes) timing->Arg(size);
  timing->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Registers the timed benchmark as "name/count" and its call count as "calls/name/count", which
// the report generator reads back; counting runs one sort.
template <class Timed, class Counted, class... Args>
void Register(const std::string& name, const Sizes& sizes, Timed timed, Counted counted,
              Args... args) {
  auto* timing = benchmark::RegisterBenchmark(name.c_str(), timed, args...);
  auto* counting = benchmark::RegisterBenchmark(("calls/" + name).c_str(), counted, args...);
  for (std::int64_t size : sizes) {
    timing->Arg(size);
    counting->Arg(size);
  }
  timing->Unit(benchmark::kMillisecond)->UseRealTime();
  counting->Iterations(1)->Unit(benchmark::kMillisecond);
}

template <class Item>
void RegisterArraySorts(const std::string& family, const Sizes& sizes) {
  for (Contender contender :
       {Contender::Engine, Contender::StdHeap, Contender::StdSort, Contender::Qsort}) {
    Register(family + "/" + NameOf(contender), sizes, BM_SortArray<Item>, BM_CountArrayCalls<Item>,
             contender);
  }
  // Nothing to count: these compare without calling a comparator.
  for (Contender contender : {Contender::EngineOwn, Contender::StdHeapInlined}) {
    RegisterTimed(family + "/" + NameOf(contender), sizes, BM_SortArray<Item>, contender);
  }
}

void RegisterAll() {
  RegisterArraySorts<std::int32_t>("int32", {10'000, 100'000, 1'000'000, 4'000'000});
  RegisterArraySorts<std::int16_t>("int16", {10'000, 100'000, 1'000'000});
  RegisterArraySorts<Record<64>>("record64", {10'000, 100'000, 250'000});
  RegisterArraySorts<Record<256>>("record256", {10'000, 100'000, 250'000});
  const Sizes textSizes = {10'000, 100'000, 1'000'000};
  Register("strings/HeapSortList", textSizes, BM_HeapSortList, BM_CountHeapSortListCalls,
           &CompareListItems);
  RegisterTimed("strings/HeapSortList+own", textSizes, BM_HeapSortList, &DefaultCompareStrings);
  Register("strings/std::sort", textSizes, BM_StdSortTexts, BM_CountStdSortTextsCalls);
  // The window's commands at ten million lines: the engine with its own comparators alone, as
  // the contenders that call a comparator take minutes there.
  const Sizes windowSizes = {10'000'000};
  RegisterTimed("int32/HeapSortArray+own", windowSizes, BM_SortArray<std::int32_t>,
                Contender::EngineOwn);
  RegisterTimed("int16/HeapSortArray+own", windowSizes, BM_SortArray<std::int16_t>,
                Contender::EngineOwn);
  RegisterTimed("strings/HeapSortList+own", windowSizes, BM_HeapSortList, &DefaultCompareStrings);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
