// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/AllocationFailure.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Replaces the global operator new and delete with versions built on malloc and free that consult
// shared atomic state. Each replaced new first asks whether it is the allocation chosen to fail;
// the aligned forms then log their size as well. The two guard classes hold no state of their own,
// so two live guards of one class would share a single countdown or log.
std::atomic<bool> armed{false};
std::atomic<int> remaining{0};  // allocations of at least threshold until the one that fails
std::atomic<std::size_t> threshold{0};
std::atomic<bool> fired{false};

// What AlignedAllocations sees: filled in place, as the hook may not allocate.
std::atomic<bool> recording{false};
std::atomic<std::size_t> recorded{0};
std::atomic<std::size_t> recordedSizes[AlignedAllocations::MostRecorded];

void RecordAligned(std::size_t size) {
  if (!recording.load(std::memory_order_relaxed)) return;
  // Gives each thread its own slot. The counter keeps rising once the array is full, so Sizes()
  // has to clamp it.
  const std::size_t slot = recorded.fetch_add(1);
  if (slot < AlignedAllocations::MostRecorded) recordedSizes[slot] = size;
}

// Whether this allocation is the one chosen to fail.
bool ChosenToFail(std::size_t size) {
  if (!armed.load(std::memory_order_relaxed) || size < threshold.load()) return false;
  // With nth 3, fetch_sub returns 3, 2, then 1, and only the call that gets 1 fails, even when
  // threads race.
  if (remaining.fetch_sub(1) != 1) return false;
  armed = false;
  fired = true;
  return true;
}

void* Allocate(std::size_t size) {
  if (ChosenToFail(size)) throw std::bad_alloc();
  // malloc(0) may return null, which would pass for exhausted memory, so zero bytes become one.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  if (ChosenToFail(size)) throw std::bad_alloc();
  // Logs the size requested, before rounding; the allocation chosen to fail has already thrown and
  // leaves no entry.
  RecordAligned(size);
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a multiple of the alignment: 100 bytes at 64 become 128.
  const std::size_t rounded = (size + align - 1) / align * align;
  if (void* memory = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return memory;
  throw std::bad_alloc();
}

}  // namespace

AllocationFailure::AllocationFailure(int nth, std::size_t minBytes) {
  fired = false;
  threshold = minBytes;
  remaining = nth;
  // Armed last, once the count and threshold are in place.
  armed = true;
}

AllocationFailure::~AllocationFailure() {
  armed = false;
}

bool AllocationFailure::Fired() const {
  return fired;
}

AlignedAllocations::AlignedAllocations() {
  recorded = 0;
  recording = true;
}

AlignedAllocations::~AlignedAllocations() {
  recording = false;
}

std::vector<std::size_t> AlignedAllocations::Sizes() const {
  // Growing this vector uses the unaligned operator new, so reading the log adds nothing to it.
  std::vector<std::size_t> sizes;
  const std::size_t count = std::min(recorded.load(), MostRecorded);
  for (std::size_t k = 0; k < count; ++k) sizes.push_back(recordedSizes[k]);
  return sizes;
}

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    // Here the chosen failure shows as null, not as an exception.
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* memory) noexcept {
  // free takes memory from both malloc and aligned_alloc, so every delete can share it.
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
