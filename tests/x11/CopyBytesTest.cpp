// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes another program reads of what an editor offers, after Ctrl+C and as the selection
// Ctrl+A offers: a program that asks for UTF-8 gets the editor's bytes as they are, bytes that
// form no UTF-8 sequence included, and only one that asks for text in another encoding (STRING
// and TEXT, Latin-1 by the ICCCM) has them converted.
#include <QTest>
#include <optional>
#include <string>
#include <string_view>

#include "support/CaseName.h"
#include "support/Utf8Reference.h"
#include "x11/OtherProgram.h"
#include "x11/X11Fixture.h"

namespace {

// Lines with bytes that form no sequence (a stray byte, a surrogate's three, an overlong form)
// beside characters of two, three and four bytes.
constexpr std::string_view Text =
    "a\xFF\n\xED\xA0\x80\xE6\x8E\x92\n\xC3\xA9\xF0\x9F\x98\x80\xC0\xAF\n";

// The Latin-1 text that a program asking for STRING or TEXT gets: each unit the bytes read as,
// a U+FFFD for each byte that forms no sequence among them, where Latin-1 has it, '?' elsewhere.
std::string AsLatin1(std::string_view bytes) {
  std::string latin1;
  for (const char16_t unit : utf8_reference::Units(bytes)) {
    latin1 += unit <= 0xFF ? static_cast<char>(unit) : '?';
  }
  return latin1;
}

// How the editor came to offer its text.
struct OfferCase {
  const char* name;
  const char* selection;  // what another program reads
  bool copy;              // Ctrl+C after Ctrl+A
  std::size_t longText;   // the editor's long-text threshold: 0 keeps its own
};

class CopyBytes : public X11Fixture, public testing::WithParamInterface<OfferCase> {};

TEST_P(CopyBytes, UnconvertedForUtf8ReadersAndAsLatin1ForStringReaders) {
  if (!CanReadAsAnotherProgram()) GTEST_SKIP() << "needs xclip";
  const OfferCase& offer = GetParam();
  TMemo* memo = form_->Memo1;
  memo->SetUtf8Lines(Text);
  if (offer.longText != 0) memo->SetLongTextBytes(offer.longText);
  QTest::keyClick(memo->Widget(), Qt::Key_A, Qt::ControlModifier);
  if (offer.copy) QTest::keyClick(memo->Widget(), Qt::Key_C, Qt::ControlModifier);

  const std::string bytes(Text);
  const struct {
    const char* target;
    std::string expected;
  } reads[] = {
      {"UTF8_STRING", bytes},
      {"text/plain;charset=utf-8", bytes},
      // Plain text without a charset is UTF-8 here too, as Qt offers it.
      {"text/plain", bytes},
      {"STRING", AsLatin1(Text)},
      {"TEXT", AsLatin1(Text)},
  };
  for (const auto& read : reads) {
    EXPECT_EQ(ReadByAnotherProgram(offer.selection, read.target), read.expected) << read.target;
  }
  EXPECT_EQ(memo->Utf8Text(), Text) << "the editor's own bytes changed";
  EXPECT_TRUE(reports_.empty());
}

INSTANTIATE_TEST_SUITE_P(Offers, CopyBytes,
                         testing::Values(OfferCase{"CopiedOnTheWindowsThread", "clipboard", true,
                                                   0},
                                         OfferCase{"CopiedBesideTheWindow", "clipboard", true, 4},
                                         OfferCase{"SelectedWithCtrlA", "primary", false, 0}),
                         CaseName());

}  // namespace
