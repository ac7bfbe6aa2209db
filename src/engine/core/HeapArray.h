// SPDX-License-Identifier: GPL-3.0-or-later
// The memory a sorter owns for its heap slots and its output order.
#pragma once

#include <cstddef>
#include <memory>

// Releases a heap array of the given size.
struct THeapArrayRelease {
  std::size_t bytes = 0;
  void operator()(std::byte* memory) const noexcept;
};

// Memory for the elements of a heap array, uninitialised; empty for no elements.
class THeapArray {
 public:
  THeapArray() = default;
  // Room for count objects of type T, on huge pages when large; raises std::bad_alloc when there
  // is no memory for it.
  template <class T>
  static THeapArray For(std::size_t count) {
    return THeapArray(count * sizeof(T));
  }

  // The memory as an array of T, which objects of trivial types may simply start to use.
  template <class T>
  T* As() const {
    return reinterpret_cast<T*>(memory_.get());
  }

 private:
  explicit THeapArray(std::size_t bytes);

  std::unique_ptr<std::byte[], THeapArrayRelease> memory_;
};
