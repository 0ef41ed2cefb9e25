/*
 * Checks LayOutDigits against a table of decimal digits, widths and decimals paired with the exact
 * text expected. Each row builds its input from a digit string and a power of ten, so rounding,
 * padding and the switch to exponent form are tested without any binary floating-point value. One
 * loop lays out every row in a fresh buffer and compares the result.
 */
#include "number/digit_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tolvex {
namespace {

// The exponent is the power of ten of the first digit: "123456789012345678" with exponent 2 is
// 123.456789012345678. The array reference makes a literal of any other length fail to compile.
DecimalDigits Digits(const char (&digits)[kSignificantDigits + 1], int exponent,
                     bool negative = false) {
    // The zero flag keeps its default here; the zero rows set it themselves.
    DecimalDigits d;
    std::memcpy(d.digits, digits, kSignificantDigits);
    d.exponent = exponent;
    d.negative = negative;
    return d;
}

// The 40 spare characters cover the sign, 18 digits, point and exponent, on top of the requested
// width and decimals.
std::string LaidOut(const DecimalDigits& d, int width, int decimals) {
    std::vector<char> buffer(static_cast<std::size_t>(40 + width + decimals));
    return std::string(buffer.data(), LayOutDigits(buffer.data(), d, width, decimals));
}

// With no decimals, 2.5 must give 3, where rounding ties to even would give 2. Only the digits
// given count: 0.0000499999999999999999 at four decimals stays 0.0000.
TEST(LayOutDigits, RoundsTheDigitsHalfAwayFromZeroAndLaysThemOut) {
    DecimalDigits zero;
    zero.zero = true;
    DecimalDigits minusZero = zero;
    minusZero.negative = true;
    const struct {
        DecimalDigits digits;
        int width;
        int decimals;
        std::string text;
    } cases[] = {
        {Digits("123456789012345678", 2), 0, 3, "123.457"},
        {Digits("123456789012345678", 2, true), 9, 2, "  -123.46"},
        {Digits("123456789012345678", -1), 0, 0, "0"},
        {Digits("500000000000000000", -1), 0, 0, "1"},
        {Digits("500000000000000000", -1, true), 0, 0, "-1"},
        {Digits("250000000000000000", 0), 0, 0, "3"},
        {Digits("499999999999999999", -5), 0, 4, "0.0000"},
        {Digits("500000000000000000", -5), 7, 4, " 0.0001"},
        {Digits("500000000000000000", -6), 0, 4, "0.0000"},
        // Rounding carries through every digit, into one more.
        {Digits("999999999999999999", 0), 0, 2, "10.00"},
        {Digits("999960000000000000", 2), 0, 1, "1000.0"},
        // A negative value that rounds to zero is printed without its sign.
        {Digits("400000000000000000", -2, true), 3, 1, "0.0"},
        {Digits("500000000000000000", -2, true), 3, 1, "-0.1"},
        {zero, 7, 4, " 0.0000"},
        {minusZero, 0, 1, "0.0"},
        // All 18 digits and zeros beyond them, up to the exponent form from 10^18.
        {Digits("123456789012345678", 17), 7, 4, "123456789012345678.0000"},
        {Digits("123456789012345678", 16), 0, 0, "12345678901234568"},
        {Digits("123456789012345678", 18), 7, 4, "1.23456789012345678E0018"},
        // The exponent form: no trailing zeros, the exponent filled to `decimals` digits up to 4.
        {Digits("150000000000000000", 20), 7, 4, "1.5E0020"},
        {Digits("150000000000000000", 20, true), 3, 1, "-1.5E20"},
        {Digits("100000000000000000", 18), 7, 4, " 1E0018"},
        {Digits("200000000000000000", 18), 0, 3, "2E018"},
        {Digits("200000000000000000", 18), 0, 5, "2E18"},
        {Digits("118973149535723177", 4932), 0, 4, "1.18973149535723177E4932"},
        // Padded on the left, never cut.
        {Digits("100000000000000000", 0), 30, 2, std::string(26, ' ') + "1.00"},
        {Digits("123456789012345678", 5), 2, 4, "123456.7890"},
    };
    for (const auto& c : cases) {
        // The digits are copied without a terminator, so the message passes their count.
        EXPECT_EQ(LaidOut(c.digits, c.width, c.decimals), c.text)
            << std::string(c.digits.digits, kSignificantDigits) << "E" << c.digits.exponent << " %"
            << c.width << '.' << c.decimals << 'f';
    }
}

}  // namespace
}  // namespace tolvex
