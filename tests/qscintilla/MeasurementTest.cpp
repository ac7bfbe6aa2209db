// SPDX-License-Identifier: GPL-3.0-or-later
// Our QScintilla held against Debian's shared, unpatched one (unpatched_layout), text by text:
// the same caret positions, the same hit-test results and the same drawing.
#include <Qsci/qsciscintillabase.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "LayoutReport.h"
#include "MeasuredTexts.h"
#include "support/CaseName.h"

namespace {

// The first line in which two reports differ, with its number, or "" when they agree.
std::string FirstDifference(const QString& ours, const QString& unpatched) {
  const QStringList a = ours.split('\n');
  const QStringList b = unpatched.split('\n');
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
    const QString left = i < a.size() ? a[i] : QStringLiteral("(none)");
    const QString right = i < b.size() ? b[i] : QStringLiteral("(none)");
    if (left != right) {
      return "line " + std::to_string(i + 1) + ": ours \"" + left.toStdString() +
             "\", unpatched \"" + right.toStdString() + "\"";
    }
  }
  return "";
}

class Measurement : public testing::TestWithParam<MeasuredText> {
 protected:
  static void SetUpTestSuite() {
    unpatched_ = std::make_unique<QTemporaryDir>();
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    // The shared library is not built with the sanitizers: what it leaks is not ours to report.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    helper.setProcessEnvironment(environment);
    helper.start(QStringLiteral(UNPATCHED_LAYOUT), {unpatched_->path()});
    written_ = helper.waitForFinished(120'000) && helper.exitStatus() == QProcess::NormalExit &&
               helper.exitCode() == 0;
  }
  static void TearDownTestSuite() { unpatched_.reset(); }

  static QString Unpatched(const char* name, const char* extension) {
    return unpatched_->filePath(QString::fromLatin1(name) + extension);
  }

  static inline std::unique_ptr<QTemporaryDir> unpatched_;
  static inline bool written_ = false;
};

TEST_P(Measurement, AsDebiansUnpatchedBuild) {
  ASSERT_TRUE(written_) << "unpatched_layout did not write its reports";
  const MeasuredText& text = GetParam();
  const auto editor = LaidOutEditor(text.bytes);

  QFile positions(Unpatched(text.name, ".txt"));
  ASSERT_TRUE(positions.open(QIODevice::ReadOnly));
  EXPECT_EQ(FirstDifference(PositionsOf(*editor), QString::fromUtf8(positions.readAll())), "");

  const QImage unpatchedDrawing(Unpatched(text.name, ".png"));
  ASSERT_FALSE(unpatchedDrawing.isNull());
  EXPECT_TRUE(DrawingOf(*editor) == unpatchedDrawing.convertToFormat(QImage::Format_RGB32))
      << "the line is drawn otherwise than by the unpatched build";
}

INSTANTIATE_TEST_SUITE_P(Texts, Measurement, testing::ValuesIn(MeasuredTexts()), CaseName());

}  // namespace
