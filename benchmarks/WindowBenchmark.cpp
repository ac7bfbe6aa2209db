// Speed of the window's commands and of writing many lines into its memo, offscreen.
// Run: QT_QPA_PLATFORM=offscreen build/benchmarks/window_benchmark
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/HeapSortM.h"
#include "vcl/Application.h"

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

BENCHMARK(BM_MemoAddLineByLine)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoSetTextOnce)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegerCommand)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
