#include "number/printing.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <span>
#include <string>

#include "extended_values.h"

namespace tolvex {
namespace {

using test::Read;

// AppendFixed's and AppendInteger's texts, each appended to a text that holds something
// already, which must stay in front of it.
std::string Fixed(const Extended& value, int width, int decimals) {
    std::string out = "x";
    AppendFixed(out, value, width, decimals);
    EXPECT_EQ(out.front(), 'x');
    return out.substr(1);
}

std::string Integer(std::int64_t value, int width, int precision) {
    std::string out = "x";
    AppendInteger(out, value, width, precision);
    EXPECT_EQ(out.front(), 'x');
    return out.substr(1);
}

struct FixedCase {
    Extended value;
    int width;
    int decimals;
    std::string text;
};

void ExpectFixed(std::span<const FixedCase> cases) {
    for (const FixedCase& c : cases) {
        EXPECT_EQ(Fixed(c.value, c.width, c.decimals), c.text)
            << Describe(c.value) << " %" << c.width << "." << c.decimals << "f";
    }
}

TEST(AppendFixed, RoundsHalfAwayFromZeroOnTheEighteenDigits) {
    const FixedCase cases[] = {
        {Read("0.25"), 0, 1, "0.3"},
        {Read("0.125"), 0, 2, "0.13"},
        {Read("-0.125"), 0, 2, "-0.13"},
        // The double nearest 2.675 lies below it, by 1.8 * 10^-16: its 18 digits keep it below
        // the tie.
        {ExtendedFromDouble(2.675), 0, 2, "2.67"},
        // The extended value nearest 2.675 lies below it too, but only by 4.3 * 10^-20: its 18
        // digits are 2.67500000000000000, a tie that rounds away from zero.
        {Read("2.675"), 0, 2, "2.68"},
        {Read("12.34565"), 7, 4, "12.3457"},
        {ExtendedFromDouble(12.34565), 7, 4, "12.3456"},
        {Read("0.05"), 0, 1, "0.1"},
        {Read("999.96"), 0, 1, "1000.0"},
        {Read("9.9999"), 0, 3, "10.000"},
        {Read("0"), 7, 4, " 0.0000"},
        {Read("12.5"), 7, 4, "12.5000"},
        {Read("1"), 4, 3, "1.000"},
        {Read("15"), 3, 1, "15.0"},
        {Read("123456"), 2, 2, "123456.00"},
        {Read("0.5"), 0, 0, "1"},
        {Read("1.5"), 0, 0, "2"},
        {Read("2.5"), 0, 0, "3"},
    };
    ExpectFixed(cases);
}

TEST(AppendFixed, PrintsNoSignOnAValueThatRoundsToZero) {
    EXPECT_EQ(Fixed(Read("-0"), 3, 1), "0.0");
    EXPECT_EQ(Fixed(Read("-0.04"), 3, 1), "0.0");
    EXPECT_EQ(Fixed(ExtendedFromDouble(-0.04), 4, 1), " 0.0");
    EXPECT_EQ(Fixed(Read("-0.05"), 3, 1), "-0.1");
    EXPECT_EQ(Fixed(Read(std::string("-").append(test::PowerText(1, -300))), 7, 4), " 0.0000");
    EXPECT_EQ(Fixed(Read("-4"), 4, 4), "-4.0000");
}

TEST(AppendFixed, FirstRoundingIsToEighteenDigitsWithTiesToEven) {
    // What matters are values whose 19th significant digit is an exact 5. 100000000000000000.5
    // (18 digits and .5) is an extended value, and a tie at the 19th digit: ties to even keeps
    // ...000, and rounding to one decimal then has nothing left to round up.
    EXPECT_EQ(Fixed(Read("100000000000000000.5"), 0, 1), "100000000000000000.0");
    EXPECT_EQ(Fixed(Read("100000000000000001.5"), 0, 1), "100000000000000002.0");
    // The extended value nearest 0.45 lies below it, by 1.1 * 10^-20: its 18 digits are
    // 0.450000000000000000, which then rounds half away from zero.
    EXPECT_EQ(Fixed(Read("0.45"), 0, 1), "0.5");
    // The double nearest 0.45 lies above it, at 0.450000000000000011102...: 18 digits
    // 0.450000000000000011 round up to 0.5 as well.
    EXPECT_EQ(Fixed(ExtendedFromDouble(0.45), 0, 1), "0.5");
    // The double nearest 1.005 is 1.00499999999999989...: the 18 digits keep it below the tie.
    EXPECT_EQ(Fixed(ExtendedFromDouble(1.005), 0, 2), "1.00");
}

TEST(AppendFixed, SwitchesToExponentFormFromTenToTheEighteen) {
    const FixedCase cases[] = {
        {Read("150000000000000000000"), 7, 4, "1.5E0020"},
        {Read("150000000000000000000"), 3, 1, "1.5E20"},
        {Read("-150000000000000000000"), 3, 1, "-1.5E20"},
        {Read("1000000000000000000"), 7, 4, " 1E0018"},
        {Read("1000000000000000000"), 2, 2, "1E18"},
        {Read("999999999999999999"), 7, 4, "999999999999999999.0000"},
        // Rounding to 18 digits reaches 10^18 (a tie, to even), so the exponent form is used.
        {Read("999999999999999999.5"), 7, 4, " 1E0018"},
        {Read("123456789012345678901"), 0, 1, "1.23456789012345679E20"},
        {test::kLargestExtended, 7, 4, "1.18973149535723177E4932"},
        {ExtendedFromDouble(DBL_MAX), 3, 1, "1.79769313486231571E308"},
        {Read(test::PowerText(1, 300)), 2, 3, "1E300"},
        {Read("2000000000000000000"), 0, 3, "2E018"},
        // More than four decimals: the exponent is not filled.
        {Read("2000000000000000000"), 0, 5, "2E18"},
    };
    ExpectFixed(cases);
}

TEST(AppendFixed, PadsOnTheLeftAndNeverCuts) {
    EXPECT_EQ(Fixed(Read("1"), 10, 2), "      1.00");
    EXPECT_EQ(Fixed(Read("-1"), 6, 2), " -1.00");
    EXPECT_EQ(Fixed(Read("123456.789"), 2, 4), "123456.7890");
    EXPECT_EQ(Fixed(Read("0"), 0, 3), "0.000");
    EXPECT_EQ(Fixed(Read("-1"), 40, 0), std::string(38, ' ') + "-1");
}

TEST(AppendFixed, HandlesTheSmallestValues) {
    EXPECT_EQ(Fixed(test::kSmallestSubnormal, 7, 4), " 0.0000");
    EXPECT_EQ(Fixed(ExtendedFromDouble(DBL_TRUE_MIN), 3, 1), "0.0");
    EXPECT_EQ(Fixed(Read("0.00005"), 7, 4), " 0.0001");
    EXPECT_EQ(Fixed(Read("0.000049999"), 7, 4), " 0.0000");
}

struct IntegerCase {
    std::int64_t value;
    int width;
    int precision;
    std::string text;
};

TEST(AppendInteger, PrintsDecimalWithPrecisionAndWidth) {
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
        // Wider than any fixed room a printer keeps.
        {5, 0, 60, std::string(59, '0') + "5"},
        {-5, 70, 60, std::string(9, ' ') + "-" + std::string(59, '0') + "5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Integer(c.value, c.width, c.precision), c.text);
    }
}

}  // namespace
}  // namespace tolvex
