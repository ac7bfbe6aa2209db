// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz targets' failed check: a message on standard error, then abort, which libFuzzer
// reports as a crash and saves the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>

// Aborts with what when holds is false.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
}
