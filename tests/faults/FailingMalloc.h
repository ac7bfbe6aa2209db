// SPDX-License-Identifier: GPL-3.0-or-later
// Makes one large allocation of the C allocator fail, in this program and every library it uses.
#pragma once

#include <cstddef>

// From now on, the nth allocation (1-based) of at least minBytes fails.
void FailNthLargeAllocation(long nth, std::size_t minBytes);
// Disarms, and tells whether the chosen allocation was reached and failed.
bool LargeAllocationFailed();
