#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "extended.h"
#include "reciprocals.h"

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

// w * 10^exponent rounded to the nearest extended value, for |exponent| <= 27. It decides every
// such w below 2^64 (the proof is at the division, and the tests try the only five w that could
// have been left over); false, with `value` unset, would leave the value to the exact conversion.
bool ScaledDigitsToExtended(std::uint64_t w, int exponent, bool negative, Extended& value);
// ScaledDigitsValue (reading.h) is the same always answered: by this shortcut, or by
// ExactScaledDigits where it would not decide.
// w * 10^exponent by the exact conversion of w's digits, for |exponent| <= 27.
Extended ExactScaledDigits(std::uint64_t w, int exponent, bool negative);

// w / 10^q for 0 <= q <= 27 as a double field holds it: rounded to the nearest extended value,
// then to the nearest double, ties to even both times. False, with `value` unset, for about one
// value in 500, which the extended value decides. Inline: a data row's four factors take it.
//
// It takes the top half of the reciprocal R of 5^q alone (reciprocals.h). P1 = w' * Rh (Rh = R >>
// 64) falls short of P* / 2^64 by w' * (R - Rh * 2^64 + (2^(128+s) / 5^q - R)) / 2^64, less than w'
// < 2^64, so P* / 2^64 lies in [P1, P1 + 2^64). The 64 bits of P1 from its top bit, S, are then at
// most 2 short of the truncated significand (one when P1's top bit is 127, two when it is 126,
// where 2^64 is worth 2 of S's units), and the extended significand, truncated or rounded up, is S,
// S + 1, S + 2 or S + 3. Each of those rounds to the same double unless one of them sits on the
// double's half unit, 0x400 in the 11 bits below its last: with those bits of S, b, at most
// 0x3FC every candidate stays below the half (and within the same unit), and from 0x401 every
// one lies above it or in the next unit, where it rounds to that next unit too. Only b from
// 0x3FD to 0x400, 4 in 2,048, is left to the extended value.
inline bool ScaledDigitsToDouble(std::uint64_t w, int q, bool negative, double& value) {
    const Reciprocal& reciprocal = kReciprocals[q];
    // Zero is taken as 1 and its value selected at the end, without a branch of its own.
    const std::uint64_t nonZero = w | static_cast<std::uint64_t>(w == 0);
    const int z = __builtin_clzll(nonZero);
    const unsigned __int128 p1 = static_cast<unsigned __int128>(nonZero << z) * reciprocal.high;
    const auto high = static_cast<std::uint64_t>(p1 >> 64);
    const int top = static_cast<int>(high >> 63);  // 1 when P1's top bit is 127
    // Shifted rather than branched on: which it is follows no pattern.
    const auto significand = static_cast<std::uint64_t>(p1 >> (63 + top));
    const std::uint64_t below = significand & 0x7FF;
    if (below - 0x3FD <= 0x400 - 0x3FD) {
        return false;
    }
    // As RoundToDouble builds a normal double: (field - 1) * 2^52 plus the rounded 53 bits,
    // whose carry to 2^53 moves on to the next binade. w / 10^q lies from 10^-27 to below 2^64,
    // always a normal double.
    const int topExponent = 62 + top - reciprocal.shift - z - q;
    const std::uint64_t kept = (significand >> 11) + static_cast<std::uint64_t>(below > 0x400);
    const auto field = static_cast<std::uint64_t>(topExponent + 1022);
    const std::uint64_t sign = static_cast<std::uint64_t>(negative) << 63;
    value = std::bit_cast<double>(sign | (w == 0 ? 0 : (field << 52) + kept));
    return true;
}

// The first 19 significant digits w of a decimal number and the power of ten that scales them:
// the number is (w + f) * 10^exponent with 0 <= f < 1, and f is 0 unless `more`, a nonzero digit
// beyond the 19. False when the number has no significant digit.
struct LeadingDigits {
    std::uint64_t w = 0;
    int exponent = 0;
    bool more = false;
};
bool FindLeadingDigits(const DecimalParts& number, LeadingDigits& leading);

// The same with up to 38 significant digits (10^38 - 1 < 2^127), as many as keep the exponent
// from -27 up: w is at most 38 digits, and the number is (w + f) * 10^exponent with 0 <= f < 1,
// f nonzero only when `more`. False when the number has no significant digit, or when its
// digits cannot be scaled within -27 to 27 (a number below 10^-27, or from 10^65 up).
struct WideLeadingDigits {
    unsigned __int128 w = 0;
    int exponent = 0;
    bool more = false;
};
bool FindWideLeadingDigits(const DecimalParts& number, WideLeadingDigits& leading);

// w * 10^exponent rounded to the nearest extended value, ties to even, for any w below 2^128
// and |exponent| <= 27: exact, in 128-bit arithmetic (w * 5^e has at most 128 + 63 bits, and
// w / 5^q is one division of a 128-bit number by one below 2^63 with its remainder).
Extended WideScaledDigitsToExtended(unsigned __int128 w, int exponent, bool negative);

// The range the exact conversion relies on, beside the digits that matter (kDigitsThatMatter,
// reading.h); tests/number/decimal_to_binary_test.cpp works each limit out with big numbers.
//
// Every value from 10^4933 up lies beyond the largest extended value and half a unit more
// (about 1.19 * 10^4932), and every value below 10^-4951 below half the smallest subnormal
// (2^-16446, about 1.82 * 10^-4951), where it rounds to zero.
inline constexpr int kOverflowingPower = 4933;
inline constexpr int kVanishingPower = -4951;

// The exact conversion, for any number of digits. False when the value lies beyond the largest
// extended value; values below the smallest subnormal round to it or to zero, keeping the sign.
bool DecimalToExtended(const DecimalParts& number, Extended& value);

}  // namespace tolvex
