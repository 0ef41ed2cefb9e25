#pragma once

#include "extended.h"

// Extended values to decimal: the exact value rounded to 18 significant digits, ties to even,
// the first of the two roundings every printed number goes through.

namespace tolvex {

inline constexpr int kSignificantDigits = 18;

// A value as 18 significant digits d0.d1...d17 times 10^exponent.
struct DecimalDigits {
    bool negative = false;
    bool zero = false;
    char digits[kSignificantDigits] = {};
    int exponent = 0;
};

// Exact for every extended value, from the subnormals to the largest: in 128-bit arithmetic
// where the value allows it, with big numbers otherwise.
DecimalDigits SignificantDigits(const Extended& value);

}  // namespace tolvex
