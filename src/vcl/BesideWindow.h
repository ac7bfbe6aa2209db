// SPDX-License-Identifier: GPL-3.0-or-later
// Work beside the window: how long steps of pure data work (reading a text, filling a sort's
// keys, building a new document) run while the window goes on answering.
#pragma once

#include <functional>

// Runs work on a thread of its own while this thread processes events as
// Application->ProcessMessagesHoldingInput does, at least once; returns once work has ended,
// raising what it raised. For pure data work that would otherwise leave the window unanswered for
// seconds: work must touch no widget, and no event handler may change the data it uses
// meanwhile. Without a Qt application it runs work in place.
void AwaitBesideWindow(const std::function<void()>& work);
