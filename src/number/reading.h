#pragma once

#include <stdexcept>
#include <string_view>

#include "decimal_text.h"
#include "decimal_to_binary.h"
#include "extended.h"

// Reading decimal numbers: a number text to the nearest extended value, and that value rounded
// once more to the double a field stores, exact on every platform. This header and extended.h
// and printing.h are the number core's interface; the other headers of this folder are its
// stages. Besides what is declared below, its users take from the stages it includes:
// - decimal_text.h: ReadDecimalPrefix and ReadShortDecimal, which read a number's digits off
//   the front of a text, and DecimalPrefix, what they read;
// - decimal_to_binary.h: ScaledDigitsValue and ScaledDigitsToDouble, the value of a short
//   number (w / 10^q) as an extended value and as a double, and kDigitsThatMatter, how many
//   significant digits can decide a value.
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

// Whether converting a number text may throw: only a number of thousands of digits can lie
// beyond the extended range.
bool MayOverflow(std::string_view text);

}  // namespace tolvex
