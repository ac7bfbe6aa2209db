// SPDX-License-Identifier: GPL-3.0-or-later
// The text a sort shows as its progress.
#pragma once

#include "vcl/UnicodeString.h"

// "phase:count i", count and i right-aligned in six columns (wider numbers widen their field), as
// printf's "%d:%6d %6d" writes them: "2:  5000    256".
UnicodeString ProgressText(int phase, int count, int i);
