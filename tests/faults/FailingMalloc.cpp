// SPDX-License-Identifier: GPL-3.0-or-later
// Replaces the C allocator's entry points of the program it is linked into, and with them those
// of every library it loads (Qt, Scintilla, the C++ runtime), so that one chosen large allocation,
// allocations of any size at random, or those of other threads fail as they would when memory
// runs out: a null result and ENOMEM. pthread_create is replaced likewise.
#include "FailingMalloc.h"

#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

std::atomic<long> remaining{0};  // large allocations left before the one that fails; 0: none
std::atomic<bool> fired{false};
std::size_t threshold = 0;

// Random failures: 1 in oneIn allocations of any size, chosen by a hash of the seed and the
// allocation's number, so a seed fails the same allocations on every run.
std::atomic<unsigned long> oneIn{0};  // 0: none
std::atomic<unsigned long> counted{0};
std::atomic<long> failedAtRandom{0};
unsigned long seed = 0;

bool FailsAtRandom() {
  const unsigned long rate = oneIn.load(std::memory_order_relaxed);
  if (rate == 0) return false;
  unsigned long x = (counted.fetch_add(1, std::memory_order_relaxed) + 1) * 0x9E3779B97F4A7C15ul;
  x ^= seed;
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ul;
  x ^= x >> 27;
  if (x % rate != 0) return false;
  failedAtRandom.fetch_add(1, std::memory_order_relaxed);
  errno = ENOMEM;
  return true;
}

// Failures by thread: allocations off the thread that armed them, and thread creation.
std::atomic<bool> otherThreadsFail{false};
std::atomic<pthread_t> armingThread{};
std::atomic<bool> threadCreationFails{false};

bool FailsOffArmingThread() {
  if (!otherThreadsFail.load(std::memory_order_relaxed)) return false;
  if (pthread_equal(pthread_self(), armingThread.load(std::memory_order_relaxed)) != 0) {
    return false;
  }
  errno = ENOMEM;
  return true;
}

using ThreadCreation = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
// Looked up before main, as the lookup itself allocates.
const auto createThread = reinterpret_cast<ThreadCreation>(dlsym(RTLD_NEXT, "pthread_create"));

bool FailsNow(std::size_t size) {
  if (FailsOffArmingThread()) return true;
  if (FailsAtRandom()) return true;
  if (size < threshold || remaining.load(std::memory_order_relaxed) == 0) return false;
  if (remaining.fetch_sub(1) != 1) return false;
  fired = true;
  errno = ENOMEM;
  return true;
}

}  // namespace

void FailNthLargeAllocation(long nth, std::size_t minBytes) {
  threshold = minBytes;
  fired = false;
  remaining = nth;
}

bool LargeAllocationFailed() {
  remaining = 0;
  return fired;
}

void FailAtRandom(unsigned long seedOfFailures, unsigned long rate) {
  seed = seedOfFailures;
  counted = 0;
  failedAtRandom = 0;
  oneIn = rate;
}

long StopFailingAtRandom() {
  oneIn = 0;
  return failedAtRandom;
}

void FailAllocationsOffThisThread() {
  armingThread = pthread_self();
  otherThreadsFail = true;
}

void FailThreadCreation() {
  threadCreationFails = true;
}

void StopFailingThreads() {
  otherThreadsFail = false;
  threadCreationFails = false;
}

extern "C" {

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                   void* argument) {
  if (threadCreationFails.load(std::memory_order_relaxed)) return EAGAIN;
  if (createThread == nullptr) return ENOSYS;
  return createThread(thread, attributes, start, argument);
}

void* malloc(size_t size) {
  return FailsNow(size) ? nullptr : __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  return FailsNow(count * size) ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
  return FailsNow(size) ? nullptr : __libc_realloc(block, size);
}

void* memalign(size_t alignment, size_t size) {
  return FailsNow(size) ? nullptr : __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  return FailsNow(size) ? nullptr : __libc_memalign(alignment, size);
}

int posix_memalign(void** block, size_t alignment, size_t size) {
  if (FailsNow(size)) return ENOMEM;
  *block = __libc_memalign(alignment, size);
  return *block != nullptr ? 0 : ENOMEM;
}

}  // extern "C"
