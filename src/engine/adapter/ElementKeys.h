// SPDX-License-Identifier: GPL-3.0-or-later
// The keys that the engine's own comparators read from an element, as ranks that order as those
// comparators do, and the values those ranks stand for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace element_keys {

// The value of type T stored at the start of element k of data, whose elements are itemSize
// bytes wide; reads sizeof(T) bytes.
template <class T>
T ReadItem(const void* data, int itemSize, std::size_t k) {
  T value;
  std::memcpy(&value, static_cast<const std::byte*>(data) + k * static_cast<std::size_t>(itemSize),
              sizeof value);
  return value;
}

// Ranks that order as the module's comparators do: the higher rank is the value that the
// comparator lets outrank the other. Flipping the sign bit maps signed order onto unsigned.
inline std::uint32_t DescendingRank(std::int32_t value) {
  return static_cast<std::uint32_t>(value) ^ 0x8000'0000u;
}
inline std::uint32_t AscendingRank(std::int32_t value) {
  return ~DescendingRank(value);
}
inline std::uint32_t DescendingRank(std::int16_t value) {
  return static_cast<std::uint16_t>(value) ^ 0x8000u;
}

// The values whose ranks these are.
inline std::int32_t DescendingValue32(std::uint32_t rank) {
  return static_cast<std::int32_t>(rank ^ 0x8000'0000u);
}
inline std::int32_t AscendingValue32(std::uint32_t rank) {
  return DescendingValue32(~rank);
}
inline std::int16_t DescendingValue16(std::uint32_t rank) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(rank ^ 0x8000u));
}

}  // namespace element_keys
