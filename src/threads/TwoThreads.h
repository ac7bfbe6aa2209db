// SPDX-License-Identifier: GPL-3.0-or-later
// Work on threads of its own beside the calling thread's: the one place where the program starts
// a thread for data work, and what it does when the system has none to give. Standard library
// only, so that the sort's core and the layer's text both use it, neither knowing of the other.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

namespace two_threads {

// Runs here on this thread while each of beside runs on a thread of its own, and returns true
// once all have ended; what they raised is raised again then, here's failure before beside's, in
// their order. Returns false, having run none of them, when not every thread could be started,
// and raises std::bad_alloc, having run none, when there was no memory for one; a thread that did
// start then ends at once. The works may share nothing they change unless they
// synchronise it themselves.
template <class Here, class... Beside>
bool RunAlongside(Here&& here, Beside&&... beside) {
  constexpr std::size_t N = sizeof...(Beside);
  static_assert(N >= 1, "work beside this thread");
  enum Start { Waiting, Go, Abandoned };
  std::atomic<int> start{Waiting};
  std::exception_ptr failures[N];  // each written by its thread only, read after it has ended
  std::jthread threads[N];
  const auto launch = [&start, &failures, &threads](std::size_t k, auto& work) {
    threads[k] = std::jthread([&start, &failure = failures[k], &work] {
      start.wait(Waiting, std::memory_order_acquire);
      if (start.load(std::memory_order_acquire) != Go) return;
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
    });
  };
  // A thread that started before another failed to ends at once; the threads' destructors wait
  // for it.
  const auto abandon = [&start] {
    start.store(Abandoned, std::memory_order_release);
    start.notify_all();
  };
  try {
    std::size_t k = 0;
    (launch(k++, beside), ...);
  } catch (const std::system_error&) {
    abandon();
    return false;
  } catch (...) {
    abandon();  // no memory for a thread's state: raised as any other failure to allocate
    throw;
  }
  start.store(Go, std::memory_order_release);
  start.notify_all();
  std::exception_ptr hereFailure;
  try {
    here();
  } catch (...) {
    hereFailure = std::current_exception();
  }
  for (std::jthread& thread : threads) thread.join();
  if (hereFailure) std::rethrow_exception(hereFailure);
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  return true;
}

}  // namespace two_threads

// Runs first in place and second on a thread of its own, and returns once both have ended. What
// either raised is raised again, first's failure before second's. The two may share nothing they
// change. When no thread can be started, second runs in place after first.
template <class First, class Second>
void RunOnTwoThreads(First&& first, Second&& second) {
  if (two_threads::RunAlongside(first, second)) return;
  first();
  second();
}
