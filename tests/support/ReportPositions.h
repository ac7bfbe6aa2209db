// SPDX-License-Identifier: GPL-3.0-or-later
// Where a sort of 5000 elements stops to report, written out by hand: the positions i from 1 to
// 4999 whose low eight bits and bit 11 are clear. Phase 1 starts at 1 and reports at these;
// phases 2 and 3 start at 0 and report there too.
#pragma once

#include <vector>

namespace report_positions {

constexpr int Count = 5000;

inline std::vector<int> FromOne() {
  return {256, 512, 768, 1024, 1280, 1536, 1792, 4096, 4352, 4608, 4864};
}

inline std::vector<int> FromZero() {
  std::vector<int> positions = FromOne();
  positions.insert(positions.begin(), 0);
  return positions;
}

}  // namespace report_positions
