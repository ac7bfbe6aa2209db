// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnicodeString.h"

#include <cstdarg>
#include <cstdio>
#include <ostream>

namespace {

// vsnprintf into a std::string of exactly the formatted length.
std::string FormatV(const char* format, va_list args) {
  va_list measure;
  // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
  // writing pass.
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // A formatting error (negative) and an empty result both give empty text.
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length), '\0');
  // The limit counts the terminating NUL, which lands on the string's own terminator: "%i" with 42
  // has length 2 and limit 3.
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

}  // namespace

// Reads up to the first NUL, so anything after an embedded one is dropped.
UnicodeString::UnicodeString(const AnsiString& text)
    : text_(QString::fromLocal8Bit(text.c_str())) {}

UnicodeString UnicodeString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return UnicodeString(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
}

// Characters that the locale's encoding cannot express are lost here.
AnsiString::AnsiString(const UnicodeString& text)
    : text_(text.ToQString().toLocal8Bit().toStdString()) {}

AnsiString AnsiString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return AnsiString(std::move(text));
}

// Prints UTF-8 whatever the locale.
void PrintTo(const UnicodeString& text, std::ostream* out) {
  *out << '"' << text.ToQString().toStdString() << '"';
}

void PrintTo(const AnsiString& text, std::ostream* out) {
  *out << '"' << text.c_str() << '"';
}
