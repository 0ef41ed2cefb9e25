#pragma once

#include <cstdint>
#include <string>

#include "extended.h"

// Printing numbers: "%w.df" for extended values and doubles, and "%d" for integers, exact on
// every platform. With reading.h and extended.h, the number core's interface; the printing
// stages behind it are binary_to_decimal (the exact 18 digits), digit_layout (their layout),
// fixed_units and unit_writer (the shortcuts and the digit writers), fixed_printer and
// decimal_printer.

namespace tolvex {

// "%w.df": the value's exact binary value is first rounded to 18 significant digits (ties to
// even), that digit string is rounded to `decimals` places half away from zero, and the result
// is printed in fixed point, or in exponent form once its magnitude reaches 10^18. A "-" is
// printed only when the rounded value is not zero. Padded on the left to `width`, never cut.
// Takes a shortcut for the common values and falls back to AppendFixedExact whenever the
// shortcut cannot prove its digits, so the two always print the same bytes.
void AppendFixed(std::string& out, const Extended& value, int width, int decimals);
// The same text as AppendFixed for the extended value a finite double converts to (exactly),
// read straight from the double's bits.
void AppendFixedDouble(std::string& out, double value, int width, int decimals);
// The same text as AppendFixed and AppendFixedDouble, written at `at` for callers that build a
// line in a buffer of their own; returns the end of the text. With 0 or more decimals the buffer
// needs room for kFixedRoom + width + decimals bytes: the fixed form has at most 19 integer digits
// and the exponent form at most 27 bytes beside the decimals' zeros.
constexpr int kFixedRoom = 40;
char* PrintFixed(char* at, const Extended& value, int width, int decimals);
char* PrintFixedDouble(char* at, double value, int width, int decimals);
// PrintFixedDouble with 0 to 4 decimals fixed when compiled, for callers that always print a
// value the same way: no choice is made on the decimals while running.
template <int kDecimals>
char* PrintFixedDoubleWith(char* at, double value, int width);
extern template char* PrintFixedDoubleWith<0>(char* at, double value, int width);
extern template char* PrintFixedDoubleWith<1>(char* at, double value, int width);
extern template char* PrintFixedDoubleWith<2>(char* at, double value, int width);
extern template char* PrintFixedDoubleWith<3>(char* at, double value, int width);
extern template char* PrintFixedDoubleWith<4>(char* at, double value, int width);
// Prints a decimal number, (negative ? -1 : 1) * digits / 10^numberDecimals with 0 to 27
// decimals as a text holds it, with kDecimals (0 to 4) decimals: the very text PrintFixed gives
// for the extended value the number reads as, and PrintFixedDouble for that value stored in a
// double, without converting it. The buffer needs the room PrintFixed asks for. Returns the
// end of the text, or nullptr when the shortcut cannot prove it prints the same; then whatever
// it wrote must be written over.
template <int kDecimals>
char* PrintDecimalWith(char* at, std::uint64_t digits, int numberDecimals, bool negative,
                       int width);
extern template char* PrintDecimalWith<0>(char*, std::uint64_t, int, bool, int);
extern template char* PrintDecimalWith<1>(char*, std::uint64_t, int, bool, int);
extern template char* PrintDecimalWith<2>(char*, std::uint64_t, int, bool, int);
extern template char* PrintDecimalWith<3>(char*, std::uint64_t, int, bool, int);
extern template char* PrintDecimalWith<4>(char*, std::uint64_t, int, bool, int);
// The reference printing, with no shortcut: the exact 18 digits, then the layout.
void AppendFixedExact(std::string& out, const Extended& value, int width, int decimals);
char* PrintFixedExact(char* at, const Extended& value, int width, int decimals);

// "%w.pd": decimal with a "-" for negative values, zero-filled to at least `precision` digits
// (0 changes nothing), padded on the left to `width`.
void AppendInteger(std::string& out, std::int64_t value, int width = 0, int precision = 0);

}  // namespace tolvex
