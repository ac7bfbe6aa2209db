// SPDX-License-Identifier: GPL-3.0-or-later
// A read of the PRIMARY selection through wl-paste, without a compositor: a stand-in wl-paste,
// found first in PATH, lists the types an owner offers and writes the text as asked. The reader
// takes the best text type it lists, asks for the PRIMARY each time, and turns an empty listing
// into no paste, and a listing without text, a stall, a failure or an empty text into a report.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "support/CaseName.h"
#include "support/WlPasteOnPath.h"
#include "vcl/editor/WaylandPasteProgram.h"

namespace {

using namespace std::chrono_literals;

// What the stand-in does: list is the shell run for --list-types, read the one run for a type's
// text ("$type" names the type asked for).
struct PrimaryCase {
  const char* name;
  const char* list;
  const char* read;
  std::optional<std::string> expected;  // nothing: no paste
  const char* reported;                 // a part of the sentence told; nullptr: none told
  const char* typeAsked;                // the type of the read, nullptr: no read ran
};

void PrintTo(const PrimaryCase& c, std::ostream* out) {
  *out << c.name;
}

// wl-paste standing in for an owner: list is the shell run for --list-types, read the one run
// for a type's text.
class StandInWlPaste : public WlPasteOnPath {
 public:
  StandInWlPaste(const char* list, const char* read)
      : WlPasteOnPath(QStringLiteral("case \"$*\" in\n"
                                     "*--list-types*) %1 ;;\n"
                                     "*) %2 ;;\n"
                                     "esac\n")
                          .arg(QString::fromUtf8(list), QString::fromUtf8(read))) {}
};

class PrimaryReads : public testing::TestWithParam<PrimaryCase> {};

TEST_P(PrimaryReads, TakeTheBestTextTypeOrSayWhyNot) {
  const PrimaryCase& c = GetParam();
  const StandInWlPaste wlPaste(c.list, c.read);
  TTransferCancel cancel;

  std::optional<std::string> read;
  std::u16string told;
  try {
    read = ReadBestTextThroughWlPaste(TSelection::Primary, cancel, 300ms);
  } catch (const TTransferError& error) {
    told = error.Sentence();
  }

  EXPECT_EQ(read, c.expected);
  if (c.reported == nullptr) {
    EXPECT_TRUE(told.empty()) << QString::fromStdU16String(told).toStdString();
  } else {
    EXPECT_TRUE(QString::fromStdU16String(told).contains(QString::fromUtf8(c.reported)))
        << QString::fromStdU16String(told).toStdString();
    EXPECT_TRUE(QString::fromStdU16String(told).contains(u"selection"));
  }
  QStringList expectedRuns = {QStringLiteral("--primary --list-types")};
  if (c.typeAsked != nullptr) {
    expectedRuns << QStringLiteral("--primary --no-newline --type ") +
                        QString::fromUtf8(c.typeAsked);
  }
  EXPECT_EQ(wlPaste.Runs(), expectedRuns);
}

INSTANTIATE_TEST_SUITE_P(
    StandIns, PrimaryReads,
    testing::Values(
        PrimaryCase{"Utf8AmongOtherTypes",
                    "printf 'image/png\\nSTRING\\ntext/plain;charset=utf-8\\nUTF8_STRING\\n'",
                    "printf 'one\\r\\ntwo'", "one\r\ntwo", nullptr, "text/plain;charset=utf-8"},
        PrimaryCase{"Latin1WhenNoUtf8IsOffered", "printf 'text/html\\nSTRING\\n'",
                    "printf 'caf\\351'", "caf\xC3\xA9", nullptr, "STRING"},
        PrimaryCase{"NothingOffered", "exit 1", "exit 1", std::nullopt, nullptr, nullptr},
        PrimaryCase{"NoTextOffered", "printf 'image/png\\n'", "exit 1", std::nullopt,
                    "instead of text", nullptr},
        PrimaryCase{"TheOwnerStalls", "printf 'UTF8_STRING\\n'", "printf x; exec sleep 10",
                    std::nullopt, "did not answer", "UTF8_STRING"},
        PrimaryCase{"WlPasteFailsAfterTheText", "printf 'UTF8_STRING\\n'", "printf x; exit 1",
                    std::nullopt, "broke off", "UTF8_STRING"},
        PrimaryCase{"AnEmptyText", "printf 'UTF8_STRING\\n'", "exit 0", std::nullopt,
                    "offered no text", "UTF8_STRING"}),
    CaseName());

}  // namespace
