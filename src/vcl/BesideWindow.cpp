// SPDX-License-Identifier: GPL-3.0-or-later
#include "BesideWindow.h"

#include <QCoreApplication>
#include <chrono>
#include <future>

#include "Application.h"
#include "HeldInput.h"

void AwaitBesideWindow(const std::function<void()>& work) {
  if (QCoreApplication::instance() == nullptr) return work();
  const THeldInput held;
  std::future<void> done = std::async(std::launch::async, work);
  // Long enough to leave the worker the processor, short enough that a paint or a resize is
  // answered within a frame or two.
  constexpr std::chrono::milliseconds Poll{10};
  do {
    Application->ProcessMessagesHoldingInput();
  } while (done.wait_for(Poll) != std::future_status::ready);
  done.get();
}
