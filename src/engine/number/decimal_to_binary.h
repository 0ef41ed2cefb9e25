#pragma once

#include <cstdint>
#include <string_view>

#include "extended.h"

// Decimal numbers to extended values, rounded to nearest with ties to even: a shortcut in 64-
// and 128-bit arithmetic for numbers of up to 19 digits, and an exact conversion for any number
// of digits.

namespace tolvex {

// A plain decimal number as its text holds it: a sign, the digits before the point and the
// digits after it (either run may be empty, but not both).
struct DecimalParts {
    bool negative = false;
    std::string_view integer;
    std::string_view fraction;
};

// w * 10^exponent rounded to the nearest extended value, for |exponent| <= 27. False, with
// `value` unset, in the one case the shortcut cannot decide: a division by 10^27 that lands
// within 2^-63 of a value's half unit, two remainders in 5^27; the exact conversion decides it.
bool ScaledDigitsToExtended(std::uint64_t w, int exponent, bool negative, Extended& value);
inline constexpr int kMaxScaleExponent = 27;

// The first 19 significant digits w of a decimal number and the power of ten that scales them:
// the number is (w + f) * 10^exponent with 0 <= f < 1, and f is 0 unless `more`, a nonzero digit
// beyond the 19. False when the number has no significant digit.
struct LeadingDigits {
    std::uint64_t w = 0;
    int exponent = 0;
    bool more = false;
};
bool FindLeadingDigits(const DecimalParts& number, LeadingDigits& leading);

// The exact conversion, for any number of digits. False when the value lies beyond the largest
// extended value; values below the smallest subnormal round to it or to zero, keeping the sign.
bool DecimalToExtended(const DecimalParts& number, Extended& value);

}  // namespace tolvex
