// SPDX-License-Identifier: GPL-3.0-or-later
// Makes allocations of the C allocator fail, in this program and every library it uses: one
// chosen large allocation, any allocation at random, or those of other threads; and makes the
// creation of threads fail.
#pragma once

#include <cstddef>

// From now on, the nth allocation (1-based) of at least minBytes fails.
void FailNthLargeAllocation(long nth, std::size_t minBytes);
// Disarms, and tells whether the chosen allocation was reached and failed.
bool LargeAllocationFailed();
// From now on, 1 in rate allocations of any size fail, which ones chosen by seed.
void FailAtRandom(unsigned long seed, unsigned long rate);
// Disarms, and tells how many allocations failed.
long StopFailingAtRandom();
// From now on, every allocation made on a thread other than the calling one fails.
void FailAllocationsOffThisThread();
// From now on, no thread can be created: pthread_create answers EAGAIN, as it does when there is
// no memory for the thread's stack or its thread-local storage.
void FailThreadCreation();
// Disarms both.
void StopFailingThreads();
