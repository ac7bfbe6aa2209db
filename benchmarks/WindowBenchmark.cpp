// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the window's commands, of writing many lines into its memo, and what the shown
// progress panel costs a sort. Run: build/benchmarks/window_benchmark (offscreen without DISPLAY;
// scripts/bench runs the panel's benchmarks offscreen too).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <random>
#include <vector>

#include "app/HeapSortM.h"
#include "engine/Myheapsort.h"
#include "vcl/Application.h"
#include "vcl/text/StringList.h"

namespace {

// count numbers, not in order, as one text.
UnicodeString Numbers(int count) {
  TStringList lines;
  for (int k = 0; k < count; ++k) lines.Add(UnicodeString::Format("%d", (k * 7919) % 100003));
  return lines.Text();
}

// Writing the memo one line at a time, as a plain TStrings client would.
void BM_MemoAddLineByLine(benchmark::State& state) {
  TForm2 form(nullptr);
  TStringList numbers;
  numbers.SetText(Numbers(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    TStrings* lines = form.Memo1->Lines();
    lines->Clear();
    for (int i = 0; i < numbers.Count(); ++i) lines->Add(numbers.Strings(i));
  }
}

// Writing the memo in one edit, as the commands do.
void BM_MemoSetTextOnce(benchmark::State& state) {
  TForm2 form(nullptr);
  const UnicodeString text = Numbers(static_cast<int>(state.range(0)));
  for (auto _ : state) form.Memo1->Lines()->SetText(text);
}

// A whole "Integer排序" click: read, parse, sort with progress, write back.
void BM_IntegerCommand(benchmark::State& state) {
  auto form = std::make_unique<TForm2>(nullptr);
  Form2 = form.get();
  const UnicodeString text = Numbers(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    form->Memo1->Lines()->SetText(text);
    state.ResumeTiming();
    form->Button1Click(form->Button1);
  }
  Form2 = nullptr;
}

// HeapSortArray on random 32-bit numbers with the command's comparator, reporting to the shown
// window's progress panel or to none: what showing progress costs a sort, in wall time, the
// window's painting included.
void BM_ProgressPanel(benchmark::State& state, bool shown) {
  auto form = std::make_unique<TForm2>(nullptr);
  form->Show();
  if (!QTest::qWaitForWindowExposed(form->Widget())) {
    state.SkipWithError("the window was never exposed");
    return;
  }
  TStatusPanel* panel = shown ? form->StatusBar1->Panels()->Items(2) : nullptr;
  std::mt19937 random(42);
  std::vector<int> input(static_cast<std::size_t>(state.range(0)));
  for (int& value : input) value = static_cast<int>(random());
  std::vector<int> values;
  for (auto _ : state) {
    state.PauseTiming();
    values = input;
    state.ResumeTiming();
    if (HeapSortArray(values.data(), static_cast<int>(sizeof(int)), static_cast<int>(values.size()),
                      IntCompare, panel) != 1) {
      state.SkipWithError("the sort failed");
      return;
    }
  }
}

BENCHMARK(BM_MemoAddLineByLine)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoSetTextOnce)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegerCommand)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgressPanel, shown, true)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgressPanel, none, false)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
