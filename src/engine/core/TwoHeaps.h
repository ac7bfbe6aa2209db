// SPDX-License-Identifier: GPL-3.0-or-later
// Phases 1 and 2 of DaryHeap.h on both cores. The nodes split into two halves, each a D-ary heap
// of its own that a thread of its own builds and drains in place, so that each half ends in
// ascending order; the highest nodes of the two are then taken first by HighestFirst, by the
// caller or, for results written in order, by the first half's thread as phase 3. The calling
// thread meanwhile makes the progress reports, at IndexHeapSort's positions and in its order, as
// the halves' work together passes them. The heaps miss the cache at nearly every level below the
// top, and two threads wait for memory side by side; the reports, with the window's pass over its
// events at each, stay off the threads that sort and write.
// Standard library only, with the program's thread runner (threads/TwoThreads.h), itself on it
// alone.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "CoreAssert.h"
#include "DaryHeap.h"
#include "IndexHeap.h"
#include "threads/TwoThreads.h"

namespace key_heap {

using index_heap::ReportPositionFrom;

// Where the nodes of a D-ary heap split into two heaps: about halfway, so that the second heap's
// groups of children start on the same boundaries as the first's.
template <class Node, std::size_t D>
constexpr std::size_t HalfwaySplit(std::size_t count) {
  constexpr std::size_t groupSlots = std::max<std::size_t>(
      1, std::min(D * sizeof(Node), memory_tuning::CacheLineBytes) / sizeof(Node));
  return count / 2 / groupSlots * groupSlots;
}

namespace two_heaps {

// How far each half's work has come, told to the reporting thread. A half tells it every
// StepsPerNotice steps: a millisecond or a few of work, after which the reports passed meanwhile
// come one after another. Each notice wakes that thread, which on two cores takes its time from
// the halves: 1M numbers, shown progress, 1024 steps 57.9 ms, 4096 52.7 ms, 16384 50.2 ms.
class Progress {
 public:
  static constexpr std::size_t StepsPerNotice = 16384;

  struct Half {
    std::atomic<std::size_t> built{0};  // nodes in its heap
    std::atomic<std::size_t> taken{0};  // nodes taken from it
    std::atomic<bool> ended{false};
  };

  Half halves[2];
  std::atomic<std::size_t> written{0};    // output positions written in phase 3, if it runs here
  bool writes = false;                    // phase 3 runs here; set before the threads start
  std::atomic<bool> stop{false};          // a report or a half failed: the halves give up
  std::atomic<std::uint32_t> notices{0};  // changes whenever a half tells anything

  void Tell(std::atomic<std::size_t>& counter, std::size_t value) {
    counter.store(value, std::memory_order_release);
    Notify();
  }
  void End(Half& half) {
    half.ended.store(true, std::memory_order_release);
    Notify();
  }
  // Phase 3 begins when the reports reach it, not when the halves do: a report of phase 1 or 2
  // that raises must find the output unwritten. Once open, the writing completes.
  void OpenWriting() { SetWriting(Open); }
  // The sort ends before phase 3: no writing begins.
  void CancelWriting() { SetWriting(Cancelled); }
  // Waits until the writing opens or is cancelled; true when it opened.
  bool AwaitWriting() {
    writing_.wait(Closed, std::memory_order_acquire);
    return writing_.load(std::memory_order_acquire) == Open;
  }
  std::size_t Written() const { return written.load(std::memory_order_acquire); }
  std::size_t Built() const { return Sum(&Half::built); }
  std::size_t Taken() const { return Sum(&Half::taken); }
  bool Ended() const {
    return halves[0].ended.load(std::memory_order_acquire) &&
           halves[1].ended.load(std::memory_order_acquire);
  }

 private:
  enum Writing { Closed, Open, Cancelled };

  void SetWriting(Writing state) {
    int closed = Closed;
    writing_.compare_exchange_strong(closed, state, std::memory_order_acq_rel);
    writing_.notify_all();
  }
  void Notify() {
    notices.fetch_add(1, std::memory_order_release);
    notices.notify_one();
  }
  std::size_t Sum(std::atomic<std::size_t> Half::*counter) const {
    return (halves[0].*counter).load(std::memory_order_acquire) +
           (halves[1].*counter).load(std::memory_order_acquire);
  }

  std::atomic<int> writing_{Closed};
};

// Builds the heap of the n nodes at heap and drains it in place, telling progress as it goes;
// returns early once progress.stop is set.
template <std::size_t D, class Node, class Outranks>
void SortHalf(Node* heap, std::size_t n, const Outranks& outranks, Progress& progress,
              Progress::Half& half) {
  const auto tellProgress = [n, &progress, &half](Phase phase, std::size_t i) {
    if (i % Progress::StepsPerNotice != 0 && i != n) return true;
    if (progress.stop.load(std::memory_order_relaxed)) return false;
    progress.Tell(phase == BuildPhase ? half.built : half.taken, i);
    return true;
  };
  SortInPlace<D>(heap, n, outranks, tellProgress);
}

// Phase 3 on the first half's thread: once the reports have reached it, calls
// writeRange(begin, end) for consecutive ranges that cover output positions 0 ... count - 1 in
// order, telling progress after each. Nothing is written when the sort ended before; once begun,
// the writing completes whatever the reports do, as output positions are written over the input.
template <class WriteRange>
void WriteOncePhase3Begins(Progress& progress, std::size_t count, WriteRange& writeRange) {
  if (!progress.AwaitWriting()) return;
  for (std::size_t begin = 0; begin < count; begin += Progress::StepsPerNotice) {
    const std::size_t end = std::min(begin + Progress::StepsPerNotice, count);
    writeRange(begin, end);
    progress.Tell(progress.written, end);
  }
}

// Makes the reports of a sort of count nodes that progress has passed, in order; next is the
// phase and position of the next report due.
template <class Report>
void ReportPassed(Progress& progress, std::size_t count, Phase& phase, std::size_t& next,
                  Report& report) {
  if (phase == BuildPhase) {
    const std::size_t built = progress.Built();
    for (; next < count && next <= built; next = ReportPositionFrom(next + 1))
      report(BuildPhase, next);
    if (next < count) return;
    phase = DrainPhase;
    next = 0;
  }
  if (phase == DrainPhase) {
    const std::size_t taken = progress.Taken();
    for (; next < count && next <= taken; next = ReportPositionFrom(next + 1))
      report(DrainPhase, next);
    if (next < count || !progress.writes) return;
    phase = ApplyPhase;
    next = 0;
    progress.OpenWriting();
  }
  // Phase 3 reports before each of its count - 1 steps, as WriteInOrder does.
  const std::size_t written = progress.Written();
  for (; next + 1 < count && next <= written; next = ReportPositionFrom(next + 1))
    report(ApplyPhase, next);
}

// Runs sortHalf(k) for k = 0, 1, each on a thread of its own, and reports what progress tells
// until both have ended. When a report raises, the halves stop and the exception passes on once
// both have ended; when a half raises, the other stops too, phase 3 does not begin and the failure
// passes on once both have ended. Returns false, having run nothing, when no thread could be
// started.
template <class SortHalfOn, class Report>
bool RunHalves(Progress& progress, std::size_t count, const SortHalfOn& sortHalf, Report& report) {
  const auto halfOn = [&progress, &sortHalf](int k) {
    return [&progress, &sortHalf, k] {
      Progress::Half& half = progress.halves[k];
      try {
        sortHalf(k);
      } catch (...) {
        progress.stop.store(true, std::memory_order_release);
        progress.CancelWriting();  // else the first half's thread would wait for it for ever
        progress.End(half);
        throw;
      }
      progress.End(half);
    };
  };
  const auto reportUntilEnded = [&progress, count, &report] {
    Phase phase = BuildPhase;
    std::size_t next = ReportPositionFrom(1);
    try {
      for (;;) {
        const std::uint32_t seen = progress.notices.load(std::memory_order_acquire);
        // Read before the counters: what the halves told before ending is then all seen.
        const bool ended = progress.Ended();
        ReportPassed(progress, count, phase, next, report);
        if (ended) return;
        progress.notices.wait(seen, std::memory_order_acquire);
      }
    } catch (...) {
      progress.stop.store(true);
      progress.CancelWriting();
      throw;  // once both halves have ended
    }
  };
  return two_threads::RunAlongside(reportUntilEnded, halfOn(0), halfOn(1));
}

// BuildAndDrainHalves, with phase 3 by writeRange when it is not null.
template <std::size_t D, class Node, class Outranks, class Report, class WriteRange>
bool SortHalves(Node* nodes, std::size_t count, std::size_t split, const Outranks& outranks,
                Report& report, WriteRange* writeRange) {
  HEAPSORT_ASSERT(split <= count);
  Progress progress;
  progress.writes = writeRange != nullptr;
  const auto sortHalf = [&](int k) {
    Node* const heap = k == 0 ? nodes : nodes + split;
    const std::size_t n = k == 0 ? split : count - split;
    SortHalf<D>(heap, n, outranks, progress, progress.halves[k]);
    if (k == 0 && writeRange != nullptr) WriteOncePhase3Begins(progress, count, *writeRange);
  };
  return RunHalves(progress, count, sortHalf, report);
}

}  // namespace two_heaps

// Phases 1 and 2 over the count nodes at nodes (split by HalfwaySplit, 0 < split < count): two
// D-ary heaps, nodes [0, split) and [split, count), built and drained on two threads while
// report(phase, i) hears the progress at IndexHeapSort's positions on this one. Returns true
// with each half in ascending order; false, having changed nothing, when no thread could be
// started. Exceptions pass through, the halves left in no particular order.
template <std::size_t D, class Node, class Outranks, class Report>
bool BuildAndDrainHalves(Node* nodes, std::size_t count, std::size_t split,
                         const Outranks& outranks, Report& report) {
  const auto noWrite = [](std::size_t, std::size_t) {};
  return two_heaps::SortHalves<D>(nodes, count, split, outranks, report,
                                  static_cast<const decltype(noWrite)*>(nullptr));
}

// BuildAndDrainHalves, then phase 3 for results written in order, on the first half's thread:
// writeRange(begin, end) writes output positions [begin, end), called for consecutive ranges from
// 0 to count, while report hears phase 3's positions as WriteInOrder's report does. A report that
// raises in phase 1 or 2 leaves the output unwritten; once the writing has begun it completes,
// and the exception passes on after it. Returns false, having changed nothing, when no thread
// could be started.
template <std::size_t D, class Node, class Outranks, class Report, class WriteRange>
bool SortAndWriteHalves(Node* nodes, std::size_t count, std::size_t split, const Outranks& outranks,
                        Report& report, WriteRange& writeRange) {
  return two_heaps::SortHalves<D>(nodes, count, split, outranks, report, &writeRange);
}

// The nodes of two ascending runs, nodes [0, split) and [split, count), highest first. Which of
// two nodes that rank equal comes first is left open.
template <class Node, class Outranks>
class HighestFirst {
 public:
  HighestFirst(const Node* nodes, std::size_t split, std::size_t count, const Outranks& outranks)
      : nodes_(nodes), first_(split), second_(count), split_(split), outranks_(outranks) {
    HEAPSORT_ASSERT(split <= count);
  }

  // The next node; count calls in all.
  Node Next() {
    HEAPSORT_ASSERT(first_ > 0 || second_ > split_);  // not past the end of both runs
    if (first_ == 0) return nodes_[--second_];
    if (second_ == split_) return nodes_[--first_];
    const Node a = nodes_[first_ - 1];
    const Node b = nodes_[second_ - 1];
    // Computed, not branched to: which run wins is as good as random.
    const bool second = outranks_(b, a);
    first_ -= second ? 0 : 1;
    second_ -= second ? 1 : 0;
    return second ? b : a;
  }

 private:
  const Node* nodes_;
  std::size_t first_;   // the first run's nodes not yet taken: [0, first_)
  std::size_t second_;  // the second's: [split_, second_)
  std::size_t split_;
  const Outranks& outranks_;
};

// Phases 1 and 2 over the count nodes at nodes, which end ascending in two runs, [0, split) and
// [split, count); returns split. With inHalves, two D-ary heaps on two threads when threads can
// be had (BuildAndDrainHalves); else one heap on this thread, and split is count. report hears
// the progress on this thread either way. Exceptions pass through.
template <std::size_t D, class Node, class Outranks, class Report>
std::size_t SortIntoRuns(Node* nodes, std::size_t count, bool inHalves, const Outranks& outranks,
                         Report& report) {
  if (inHalves) {
    const std::size_t split = HalfwaySplit<Node, D>(count);
    if (BuildAndDrainHalves<D>(nodes, count, split, outranks, report)) return split;
  }
  BuildAndDrain<D>(nodes, count, outranks, report);
  return count;
}

// Phases 1 to 3 for results written in order: the count nodes at nodes are sorted as SortIntoRuns
// sorts them, then write(i, node) is called for i = 0 ... count - 1 with the nodes highest first,
// while report hears phase 3's positions as WriteInOrder's report does. On two heaps the first
// one's thread writes, beside the reports; otherwise this thread, after the sort. A report that
// raises in phase 1 or 2 leaves the output unwritten; once the writing has begun it completes, and
// the exception passes on after it.
template <std::size_t D, class Node, class Outranks, class Report, class Write>
void SortAndWriteInOrder(Node* nodes, std::size_t count, bool inHalves, const Outranks& outranks,
                         Report& report, const Write& write) {
  if (inHalves) {
    const std::size_t split = HalfwaySplit<Node, D>(count);
    HighestFirst highest(nodes, split, count, outranks);
    const auto writeRange = [&highest, &write](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) write(i, highest.Next());
    };
    if (SortAndWriteHalves<D>(nodes, count, split, outranks, report, writeRange)) return;
  }
  BuildAndDrain<D>(nodes, count, outranks, report);
  HighestFirst highest(nodes, count, count, outranks);
  const auto writeNext = [&highest, &write](std::size_t i) { write(i, highest.Next()); };
  WriteInOrder(count, writeNext, report);
}

}  // namespace key_heap
