// SPDX-License-Identifier: GPL-3.0-or-later
// Work beside the window: when a step of pure data work (reading a text, filling a sort's keys,
// building a new document) is long enough for the window to notice, and how it then runs while
// the window goes on answering. The one policy for it: every caller asks IsLongWork.
#pragma once

#include <cstddef>
#include <functional>

// Data work over this many bytes and more takes tens of milliseconds (reading 4 MiB of text,
// filling a million 4-byte sort keys), longer than the window may go without a frame.
inline constexpr std::size_t LongWorkBytes = std::size_t{4} << 20;

// Whether data work over bytes bytes of data is long work, which runs beside the window: from
// longFrom bytes on, LongWorkBytes unless a control keeps a limit of its own (which tests lower).
constexpr bool IsLongWork(std::size_t bytes, std::size_t longFrom = LongWorkBytes) {
  return bytes >= longFrom;
}

// Runs work on a thread of its own while this thread processes events as
// Application->ProcessMessagesHoldingInput does, at least once, the user's input held until
// work has ended (see HeldInput.h); returns once work has ended, raising what it raised. For pure
// data work that would otherwise leave the window unanswered for seconds: work must touch no
// widget, and no event handler may change the data it uses meanwhile. Without a Qt application it
// runs work in place.
void AwaitBesideWindow(const std::function<void()>& work);
