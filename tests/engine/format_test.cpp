#include "engine/format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace tolvex {
namespace {

struct FixedCase {
    long double value;
    int width;
    int decimals;
    std::string text;
};

TEST(FormatFixed, RoundsHalfAwayFromZeroOnTheEighteenDigits) {
    const FixedCase cases[] = {
        {0.25L, 0, 1, "0.3"},
        {0.125L, 0, 2, "0.13"},
        {-0.125L, 0, 2, "-0.13"},
        {2.675, 0, 2, "2.67"},   // the double nearest 2.675 lies below it
        {2.675L, 0, 2, "2.68"},  // the extended one lies above
        {12.34565L, 7, 4, "12.3457"},
        {static_cast<double>(12.34565L), 7, 4, "12.3456"},
        {0.05L, 0, 1, "0.1"},
        {999.96L, 0, 1, "1000.0"},
        {9.9999L, 0, 3, "10.000"},
        {0.0L, 7, 4, " 0.0000"},
        {12.5L, 7, 4, "12.5000"},
        {1.0L, 4, 3, "1.000"},
        {15.0L, 3, 1, "15.0"},
        {123456.0L, 2, 2, "123456.00"},
        {0.5L, 0, 0, "1"},
        {1.5L, 0, 0, "2"},
        {2.5L, 0, 0, "3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.text)
            << "value " << static_cast<double>(c.value) << " %" << c.width << "." << c.decimals
            << "f";
    }
}

TEST(FormatFixed, PrintsNoSignOnAValueThatRoundsToZero) {
    EXPECT_EQ(FormatFixed(-0.0L, 3, 1), "0.0");
    EXPECT_EQ(FormatFixed(-0.04L, 3, 1), "0.0");
    EXPECT_EQ(FormatFixed(-0.05L, 3, 1), "-0.1");
    EXPECT_EQ(FormatFixed(-1e-300L, 7, 4), " 0.0000");
    EXPECT_EQ(FormatFixed(-4.0L, 4, 4), "-4.0000");
}

TEST(FormatFixed, FirstRoundingIsToEighteenDigitsWithTiesToEven) {
    // 2^-3 * (2^60 + 1) has a long exact expansion; what matters are values whose 19th
    // significant digit is an exact 5. Integers below 2^64 are exact in extended precision.
    // 1000000000000000000.5 is not exact, but 100000000000000000.5 (18 digits + .5) is a tie
    // at the 19th digit: ties to even keeps ...000, and rounding to one decimal then has
    // nothing left to round up.
    EXPECT_EQ(FormatFixed(100000000000000000.5L, 0, 1), "100000000000000000.0");
    EXPECT_EQ(FormatFixed(100000000000000001.5L, 0, 1), "100000000000000002.0");
    // The extended value nearest 0.45 lies above it; its 18 digits are 0.450000000000000000,
    // which then rounds half away from zero.
    EXPECT_EQ(FormatFixed(0.45L, 0, 1), "0.5");
    // The double nearest 0.45 lies below it, at 0.450000000000000011102...: 18 digits
    // 0.450000000000000011 round up to 0.5 as well.
    EXPECT_EQ(FormatFixed(0.45, 0, 1), "0.5");
    // The double nearest 1.005 is 1.00499999999999989...: the 18 digits keep it below the tie.
    EXPECT_EQ(FormatFixed(1.005, 0, 2), "1.00");
}

TEST(FormatFixed, SwitchesToExponentFormFromTenToTheEighteen) {
    const FixedCase cases[] = {
        {1.5e20L, 7, 4, "1.5E0020"},
        {1.5e20L, 3, 1, "1.5E20"},
        {-1.5e20L, 3, 1, "-1.5E20"},
        {1e18L, 7, 4, " 1E0018"},
        {1e18L, 2, 2, "1E18"},
        {999999999999999999.0L, 7, 4, "999999999999999999.0000"},
        // Rounding to 18 digits reaches 10^18 (a tie, to even), so the exponent form is used.
        {999999999999999999.5L, 7, 4, " 1E0018"},
        {123456789012345678901.0L, 0, 1, "1.23456789012345679E20"},
        {LDBL_MAX, 7, 4, "1.18973149535723177E4932"},
        {static_cast<long double>(DBL_MAX), 3, 1, "1.79769313486231571E308"},
        {1e300L, 2, 3, "1E300"},
        {2e18L, 0, 3, "2E018"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.text)
            << "%" << c.width << "." << c.decimals << "f";
    }
}

TEST(FormatFixed, PadsOnTheLeftAndNeverCuts) {
    EXPECT_EQ(FormatFixed(1.0L, 10, 2), "      1.00");
    EXPECT_EQ(FormatFixed(-1.0L, 6, 2), " -1.00");
    EXPECT_EQ(FormatFixed(123456.789L, 2, 4), "123456.7890");
    EXPECT_EQ(FormatFixed(0.0L, 0, 3), "0.000");
}

TEST(FormatFixed, HandlesTheSmallestValues) {
    EXPECT_EQ(FormatFixed(LDBL_TRUE_MIN, 7, 4), " 0.0000");
    EXPECT_EQ(FormatFixed(DBL_TRUE_MIN, 3, 1), "0.0");
    EXPECT_EQ(FormatFixed(0.00005L, 7, 4), " 0.0001");
    EXPECT_EQ(FormatFixed(0.000049999L, 7, 4), " 0.0000");
}

struct IntegerCase {
    std::int64_t value;
    int width;
    int precision;
    std::string text;
};

TEST(FormatInteger, PrintsDecimalWithPrecisionAndWidth) {
    const IntegerCase cases[] = {
        {0, 0, 0, "0"},
        {7, 0, 0, "7"},
        {-7, 0, 0, "-7"},
        {2147483647, 0, 0, "2147483647"},
        {1, 6, 0, "     1"},
        {1234567, 6, 0, "1234567"},
        {42, 0, 5, "00042"},
        {-42, 7, 5, " -00042"},
        {INT64_MIN, 0, 0, "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatInteger(c.value, c.width, c.precision), c.text);
    }
}

}  // namespace
}  // namespace tolvex
