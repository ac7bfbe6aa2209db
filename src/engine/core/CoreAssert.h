// SPDX-License-Identifier: GPL-3.0-or-later
// The core's own assertion, for the invariants whose breach corrupts memory or order: checked in
// the builds that test (HEAPSORT_CHECKS, which the sanitizer and ThreadSanitizer builds define),
// where a breach stops the program at once with the condition and its place; compiled away in the
// build as shipped, where the condition is not evaluated. Standard library only.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace core_assert {

// Whether HEAPSORT_ASSERT checks anything in this build.
#ifdef HEAPSORT_CHECKS
inline constexpr bool Checked = true;
#else
inline constexpr bool Checked = false;
#endif

// Reports the breached condition on standard error and aborts: memory or order would be
// corrupted past this point, so nothing may go on.
[[noreturn]] inline void Fail(const char* condition, const char* file, int line) noexcept {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  std::abort();
}

}  // namespace core_assert

#ifdef HEAPSORT_CHECKS
#define HEAPSORT_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : core_assert::Fail(#condition, __FILE__, __LINE__))
#else
// Unevaluated, but the names in it still count as used.
#define HEAPSORT_ASSERT(condition) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif
