// SPDX-License-Identifier: GPL-3.0-or-later
// Text types of the layer: UTF-16 UnicodeString and narrow AnsiString.
#pragma once

#include <QString>
#include <string>
#include <string_view>

class AnsiString;

// UTF-16 text. Copies share one reference-counted buffer (it is a QString inside), so passing
// and returning by value is cheap.
class UnicodeString {
 public:
  UnicodeString() = default;
  UnicodeString(const char16_t* text) : text_(QString::fromUtf16(text)) {}
  UnicodeString(std::u16string_view text)
      : text_(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())) {}
  // Narrow text in the locale's encoding.
  explicit UnicodeString(const AnsiString& text);
  explicit UnicodeString(QString text) : text_(std::move(text)) {}

  // printf-style formatting of ASCII formats, such as "%i" for numbers.
  [[gnu::format(printf, 1, 2)]] static UnicodeString Format(const char* format, ...);

  int Length() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.isEmpty(); }
  // The UTF-16 code units, embedded NULs included; empty text gives an empty view.
  std::u16string_view View() const {
    return {reinterpret_cast<const char16_t*>(text_.constData()),
            static_cast<size_t>(text_.size())};
  }
  const QString& ToQString() const { return text_; }

  friend bool operator==(const UnicodeString& a, const UnicodeString& b) = default;

 private:
  QString text_;
};

// Narrow text in the locale's encoding (UTF-8 on Linux), for the C library's formatting and
// parsing.
class AnsiString {
 public:
  AnsiString() = default;
  AnsiString(const char* text) : text_(text) {}
  explicit AnsiString(std::string text) : text_(std::move(text)) {}
  explicit AnsiString(const UnicodeString& text);

  [[gnu::format(printf, 1, 2)]] static AnsiString Format(const char* format, ...);

  int Length() const { return static_cast<int>(text_.size()); }
  // NUL-terminated character data; never null.
  const char* c_str() const { return text_.c_str(); }

  friend bool operator==(const AnsiString& a, const AnsiString& b) = default;

 private:
  std::string text_;
};

// Lets tests print both types.
void PrintTo(const UnicodeString& text, std::ostream* out);
void PrintTo(const AnsiString& text, std::ostream* out);
