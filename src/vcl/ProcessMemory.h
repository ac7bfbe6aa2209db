// SPDX-License-Identifier: GPL-3.0-or-later
// How the program's memory goes back and forth between its threads and the system.
#pragma once

// The threads that work beside the window take their memory from the arena where the window's
// thread freed some, not from arenas of their own: a command's buffers, made on them, would
// otherwise be fresh pages beside the freed ones, its peak memory megabytes higher. Set before
// any thread starts, as the one application object is made at start-up.
void ShareOneMemoryArena() noexcept;

// Gives the memory freed since back to the system: a burst of nested commands frees hundreds of
// megabytes in pieces the allocator would otherwise keep for good.
void ReturnFreedMemory() noexcept;
