// SPDX-License-Identifier: GPL-3.0-or-later
// Makes one chosen allocation fail, to test what a program does when memory runs out there, and
// records the sizes of aligned allocations, to see which arrays a command takes.
// Linking AllocationFailure.cpp replaces the global operator new of the test program; a test arms
// it for the n-th allocation of at least a given size, counted on every thread.
#pragma once

#include <cstddef>
#include <vector>

class AllocationFailure {
 public:
  // From now on, the nth allocation (1-based) of at least minBytes raises std::bad_alloc. Scope
  // it with a guard so a failed check cannot leave it armed.
  AllocationFailure(int nth, std::size_t minBytes);
  ~AllocationFailure();
  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;

  // Whether the chosen allocation was reached and failed.
  bool Fired() const;
};

// Records the sizes of the allocations with an alignment of their own (operator new with
// std::align_val_t, which the sorters' heap arrays take and little else does) made on any thread
// while it lives, up to the first MostRecorded.
class AlignedAllocations {
 public:
  static constexpr std::size_t MostRecorded = 64;

  AlignedAllocations();
  ~AlignedAllocations();
  AlignedAllocations(const AlignedAllocations&) = delete;
  AlignedAllocations& operator=(const AlignedAllocations&) = delete;

  std::vector<std::size_t> Sizes() const;
};
