// SPDX-License-Identifier: GPL-3.0-or-later
// What the first two status panels say of a finished command, short enough for their widths.
#pragma once

#include <chrono>

#include "vcl/UnicodeString.h"

// A number of lines: exact up to 99999, then in thousands ("999k"), in millions with one decimal
// below ten million ("1.0M"), and in whole millions from then on ("12M").
UnicodeString LinesText(int count);

// A time in seconds: with two decimals below 10 s ("0.35 s"), one below 100 s ("12.5 s"), and
// whole seconds from then on.
UnicodeString SecondsText(std::chrono::duration<double> taken);
