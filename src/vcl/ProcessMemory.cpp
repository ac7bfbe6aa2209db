// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessMemory.h"

#include <malloc.h>

void ShareOneMemoryArena() noexcept {
#ifdef __GLIBC__
  mallopt(M_ARENA_MAX, 1);
#endif
}

void ReturnFreedMemory() noexcept {
#ifdef __GLIBC__
  // The 0 asks for no spare room kept at the heap's top.
  malloc_trim(0);
#endif
}
