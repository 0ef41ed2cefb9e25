#include "number/binary_to_decimal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "extended_values.h"

namespace tolvex {
namespace {

using test::Read;

TEST(SignificantDigits, RoundsTheExactValueTo18DigitsWithTiesToEven) {
    const std::string zeros(300, '0');
    const struct {
        Extended value;
        std::string digits;
        int exponent;
    } cases[] = {
        // The ends of the extended range and of the double range.
        {test::kLargestExtended, "118973149535723177", 4932},
        {test::kSmallestSubnormal, "364519953188247460", -4951},
        {test::Scaled(3, -16445), "109355985956474238", -4950},
        {test::kSmallestNormal, "336210314311209351", -4932},
        {ExtendedFromDouble(DBL_MAX), "179769313486231571", 308},
        {ExtendedFromDouble(DBL_TRUE_MIN), "494065645841246544", -324},
        // Integers of 18 digits and more: 2^64 is cut, ties go to the even digit, and
        // 999999999999999999.5 carries into one more digit.
        {test::Scaled(1, 64), "184467440737095516", 19},
        {test::Scaled(1, 100), "126765060022822940", 30},
        {Read("100000000000000000.5"), "100000000000000000", 17},
        {Read("100000000000000001.5"), "100000000000000002", 17},
        {Read("999999999999999999.5"), "100000000000000000", 18},
        // Values the exponent is estimated for from their binary exponent, near powers of ten.
        {Read("0.1"), "100000000000000000", -1},
        {Read("2.675"), "267500000000000000", 0},
        {Read("0.00001"), "100000000000000000", -5},
        {test::Stepped(Read("1" + zeros), -1), "100000000000000000", 300},
        {test::Stepped(Read("0." + zeros.substr(1) + "1"), -1), "100000000000000000", -300},
        {Read("-9.99999999999999999"), "999999999999999999", 0},
    };
    for (const auto& c : cases) {
        const DecimalDigits d = SignificantDigits(c.value);
        EXPECT_FALSE(d.zero) << Describe(c.value);
        EXPECT_EQ(d.negative, c.value.negative) << Describe(c.value);
        EXPECT_EQ(std::string(d.digits, kSignificantDigits), c.digits) << Describe(c.value);
        EXPECT_EQ(d.exponent, c.exponent) << Describe(c.value);
    }
}

TEST(SignificantDigits, KeepsTheSignOfZero) {
    EXPECT_TRUE(SignificantDigits(Extended{}).zero);
    const DecimalDigits minusZero = SignificantDigits(Extended{0, 0, true});
    EXPECT_TRUE(minusZero.zero && minusZero.negative);
}

}  // namespace
}  // namespace tolvex
