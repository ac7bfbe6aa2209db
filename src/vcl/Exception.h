// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's error type: an exception that carries a message for the user.
#pragma once

#include <exception>

#include "UnicodeString.h"

class Exception : public std::exception {
 public:
  explicit Exception(UnicodeString message) : message_(std::move(message)), narrow_(message_) {}

  const UnicodeString& Message() const { return message_; }
  const char* what() const noexcept override { return narrow_.c_str(); }

 private:
  UnicodeString message_;
  AnsiString narrow_;
};

// Raises the list index error unless 0 <= index < count.
inline void RequireListIndex(int index, int count) {
  if (index < 0 || index >= count) {
    throw Exception(UnicodeString::Format("List index out of bounds (%d)", index));
  }
}
