// SPDX-License-Identifier: GPL-3.0-or-later
// Program start-up: creates the window and runs the message loop until it closes.
#pragma once

// Without a graphical session to open the window in, prints one line saying so to standard error
// and returns 1. Otherwise returns 0, also when start-up or the message loop failed (the error is
// shown first).
int AppMain();

// Shows the exception being handled as start-up's failure: an Exception's message, a
// std::exception's what(), "Out of memory" for std::bad_alloc, and the empty message for any other
// exception. Call it only from inside a catch block.
void ShowStartUpFailure();
