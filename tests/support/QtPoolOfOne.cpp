// SPDX-License-Identifier: GPL-3.0-or-later
// For the ThreadSanitizer run: Qt's global thread pool keeps a single thread, for good.
//
// Qt's pool threads take turns at the pool's own lists under a mutex of Qt's that ThreadSanitizer
// cannot see, and the reports of that name no function a suppression could hold
// (tests/tsan-suppressions.txt). With one thread that never expires no second one takes a turn;
// the window's thread still hands the pool its work (image conversions, painting) as in the
// program. None of our own work runs on Qt's pool.
#include <QThreadPool>

namespace {

// Set before main, so that the application, which starts the pool's threads for good as it is
// initialised, starts only the one.
[[maybe_unused]] const bool poolOfOne = [] {
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setMaxThreadCount(1);
  pool->setExpiryTimeout(-1);
  return true;
}();

}  // namespace
