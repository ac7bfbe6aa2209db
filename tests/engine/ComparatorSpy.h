// Comparators for the array sorter that count their calls and can fail on a chosen call.
// Comparators are plain function pointers, so the spy's state is static; ComparatorSpy resets it
// for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

class ComparatorSpy : public testing::Test {
 protected:
  void SetUp() override {
    calls = 0;
    throwAtCall = 0;
  }

  // The spec's IntCompare: smaller 32-bit values outrank larger ones (ascending order).
  static int AscendingInt(const void* data, int itemSize, int i, int j) {
    Count();
    const std::int32_t a = Read<std::int32_t>(data, itemSize, i);
    const std::int32_t b = Read<std::int32_t>(data, itemSize, j);
    return (b > a) - (b < a);
  }

  static inline int calls = 0;
  static inline int throwAtCall = 0;  // 0: never

 private:
  static void Count() {
    if (++calls == throwAtCall) throw std::runtime_error("comparator failed");
  }
  template <class T>
  static T Read(const void* data, int itemSize, int k) {
    T value;
    std::memcpy(&value, static_cast<const char*>(data) + static_cast<std::ptrdiff_t>(k) * itemSize,
                sizeof value);
    return value;
  }
};
