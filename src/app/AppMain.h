// Program start-up: creates the window and runs the message loop until it closes.
#pragma once

// Returns 0, also when start-up or the message loop failed (the error is shown first).
int AppMain();
