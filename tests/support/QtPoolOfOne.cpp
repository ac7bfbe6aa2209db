// SPDX-License-Identifier: GPL-3.0-or-later
// For the ThreadSanitizer run: Qt's global thread pool keeps a single thread, for good.
//
// Qt's pool threads take turns at the pool's own lists under a mutex of Qt's that ThreadSanitizer
// cannot see, and the reports of that name no function a suppression could hold
// (tests/tsan-suppressions.txt). With one thread that never expires no second one takes a turn;
// the window's thread still hands the pool its work (image conversions, painting) as in the
// program. None of our own work runs on Qt's pool.
#include <gtest/gtest.h>

#include <QThreadPool>

namespace {

class QtPoolOfOne : public testing::Environment {
 public:
  void SetUp() override {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(-1);
  }
};

[[maybe_unused]] testing::Environment* const poolOfOne =
    testing::AddGlobalTestEnvironment(new QtPoolOfOne);

}  // namespace
