#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "extended.h"

// Reading decimal numbers: a number text to the nearest extended value, and that value rounded
// once more to the double a field stores, exact on every platform. This header, extended.h,
// scanning.h and printing.h are the number core's interface; the other headers of this folder
// are its stages.
//
// A number text, as these functions take it, is an optional leading "-", digits, and at most
// one "." anywhere among them, with at least one digit. Any other text reads as zero.

namespace tolvex {

// A number whose value lies beyond the range of the extended value it is read into or the
// double it is stored into.
class FloatingPointOverflow : public std::runtime_error {
  public:
    FloatingPointOverflow();
};

// The text's value rounded to the nearest extended value, ties to even; zero for a text that is
// not a number. Throws FloatingPointOverflow when that value lies beyond the extended range.
// Takes a shortcut for the common short numbers and falls back to ConvertRealExact whenever the
// shortcut cannot prove its answer, so the two always agree.
Extended ConvertReal(std::string_view text);

// The reference conversion: correctly rounded for any number of digits, with no shortcut.
Extended ConvertRealExact(std::string_view text);

// ConvertReal's value for a number of more than 19 digits, proved from its first 38 significant
// digits whenever the digits after them cannot change it, which is nearly always. False, with
// `value` unset, when it cannot prove it (or the text is not a number, or lies below 10^-27 or
// from 10^65 up); ConvertReal then takes the exact conversion.
bool LongNumberAsExtended(std::string_view text, Extended& value);

// ConvertReal's value rounded once more, to double, for a number of more than 19 digits: proved
// from its first 19 significant digits whenever the digits after them cannot change that
// double, which is nearly always. False, with `stored` unset, when it cannot prove it (or the
// text is not a number, or lies far from 1); then the extended value decides, and reading it
// may throw.
bool LongNumberAsDouble(std::string_view text, double& stored);

// w * 10^exponent rounded to the nearest extended value, ties to even, for w below 2^64 and
// |exponent| <= 27: the value of a short number's digits.
Extended ScaledDigitsValue(std::uint64_t w, int exponent, bool negative);

// How many significant digits of a number can decide its value: a number cut after this many,
// with a 1 put after the cut when any digit after it is not 0, rounds as the whole number does.
//
// The rounding boundaries between neighbouring extended values, (2k + 1) * 2^(e-1), are
// odd * 5^t / 10^t with t <= 16446 and odd < 2^65 when t > 0, and integers below 2^16384
// otherwise: odd * 5^t < 2^65 * 5^16446 < 10^11515, so no boundary has more than 11,515
// significant digits. A number cut after more digits than that, with a 1 put after the cut to
// stand for the nonzero digits that follow, lies strictly inside the same gap between
// neighbouring multiples of its last kept digit's place as the whole number. A boundary inside
// that gap would have a nonzero digit below the gap's place and its first digit at or above the
// number's first, more digits than any boundary has: both round alike.
// (tests/number/decimal_to_binary_test.cpp works the bound out with big numbers.)
inline constexpr std::size_t kDigitsThatMatter = 11520;

// Whether converting a number text may throw: only a number of thousands of digits can lie
// beyond the extended range.
bool MayOverflow(std::string_view text);

}  // namespace tolvex
