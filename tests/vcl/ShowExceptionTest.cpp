// SPDX-License-Identifier: GPL-3.0-or-later
// The error report of a program without a window: this executable has no Qt GUI application, so
// TApplication::ShowException has no box to show and writes the message to standard error.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>

#include "support/CoreApplication.h"
#include "vcl/Application.h"
#include "vcl/Exception.h"

namespace {

// The message, UTF-8 encoded, on a line of its own, and nothing else; returns at once, where a
// box would wait for a click that never comes.
std::string StderrOfShowException(const Exception& error) {
  testing::internal::CaptureStderr();
  Application->ShowException(error);
  return testing::internal::GetCapturedStderr();
}

TEST(ShowExceptionWithoutAWindow, WritesTheMessageToStandardError) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  EXPECT_EQ(StderrOfShowException(Exception(u"Sort failed: 排序")), "Sort failed: 排序\n");
  EXPECT_EQ(StderrOfShowException(Exception(u"")), "\n");
}

TEST(ShowExceptionWithoutAWindow, WritesTheMessageUnderAnApplicationWithoutAGui) {
  const CoreApplication application("no-gui");
  EXPECT_EQ(StderrOfShowException(Exception(u"Out of memory")), "Out of memory\n");
}

}  // namespace
