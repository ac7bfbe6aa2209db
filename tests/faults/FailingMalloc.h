// SPDX-License-Identifier: GPL-3.0-or-later
// Makes allocations of the C allocator fail, in this program and every library it uses: one
// chosen large allocation, or any allocation at random.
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
