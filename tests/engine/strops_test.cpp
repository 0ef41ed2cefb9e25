#include "engine/strops.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "engine/errors.h"

namespace tolvex {
namespace {

struct TokenCase {
    std::string before;
    std::string result;
    std::string after;
};

TEST(CutToken, TakesTheNextTokenAndLeavesItsStopper) {
    const TokenCase cases[] = {
        {",,  abc, def", "abc", ", def"},
        {" , x", "", ", x"},
        {"", "", ""},
        {"abc", "abc", ""},
        {"\t\x01T, F", "T", ", F"},
        {",,,", "", ""},
        {"a\x80\xff b", "a\x80\xff", " b"},
        {"  ", "", ""},
    };
    for (const auto& c : cases) {
        std::string_view line = c.before;
        EXPECT_EQ(CutToken(line), c.result) << "line: " << c.before;
        EXPECT_EQ(line, c.after) << "line: " << c.before;
    }
}

struct IntegerCase {
    std::string before;
    std::int32_t result;
    std::string after;
};

TEST(CutInteger, ReadsTheNextRunOfDigits) {
    const IntegerCase cases[] = {
        {"  12, 3", 12, ", 3"},
        {"-5; 7", 5, "; 7"},
        {"; 7", 0, "; 7"},
        {"A12", 0, "A12"},
        {"99999999999, 1", 0, ", 1"},
        {"2147483647x", 2147483647, "x"},
        {"2147483648x", 0, "x"},
        {"0000000000000000000000042", 42, ""},
        {"", 0, ""},
        {"  ", 0, ""},
        {"7, 12.5, 3", 7, ", 12.5, 3"},
        {"\x80"
         "5",
         0,
         "\x80"
         "5"},
        {"Total, 5", 0, "Total, 5"},
    };
    for (const auto& c : cases) {
        std::string_view line = c.before;
        EXPECT_EQ(CutInteger(line), c.result) << "line: " << c.before;
        EXPECT_EQ(line, c.after) << "line: " << c.before;
    }
}

struct RealCase {
    std::string before;
    long double result;
    std::string after;
};

TEST(CutReal, ReadsTheNextSignedDecimalNumber) {
    const RealCase cases[] = {
        {"x -1.5e3", -1.5L, "e3"},
        {"e3", 3.0L, ""},
        {"1-2, 3", 0.0L, ", 3"},
        {"1.2.3", 0.0L, ""},
        {"007", 7.0L, ""},
        {"-", 0.0L, ""},
        {", .5", 5.0L, ""},
        {"-.5", -0.5L, ""},
        {"abc", 0.0L, ""},
        {"5.", 5.0L, ""},
        {"--5", 0.0L, ""},
        {"-.", 0.0L, ""},
        {"+2.5", 2.5L, ""},
        {"12.5, 1.0", 12.5L, ", 1.0"},
        {"0.1", 0.1L, ""},
        {"1e+5", 1.0L, "e+5"},
        {"", 0.0L, ""},
        {"3,5", 3.0L, ",5"},
    };
    for (const auto& c : cases) {
        std::string_view line = c.before;
        EXPECT_EQ(CutReal(line), c.result) << "line: " << c.before;
        EXPECT_EQ(line, c.after) << "line: " << c.before;
    }
}

TEST(CutReal, ReadsAnExponentAsANumberOfItsOwn) {
    std::string_view line = "1.5e3, 2";
    EXPECT_EQ(CutReal(line), 1.5L);
    EXPECT_EQ(CutReal(line), 3.0L);
    EXPECT_EQ(CutReal(line), 2.0L);
    EXPECT_EQ(line, "");
}

TEST(ConvertReal, RoundsToTheNearestExtendedValue) {
    // Above 2^64 extended values are 2 apart: 2^64 + 1 is a tie and goes to the even 2^64,
    // while 2^64 - 1 still has all 64 bits and converts exactly.
    EXPECT_EQ(ConvertReal("18446744073709551617"), 18446744073709551616.0L);
    EXPECT_EQ(ConvertReal("18446744073709551615"), 18446744073709551615.0L);
    // A value a double cannot hold exactly keeps its extended precision.
    EXPECT_NE(static_cast<double>(ConvertReal("12.34565")), ConvertReal("12.34565"));
    EXPECT_EQ(ConvertReal("12.34565"), 12.34565L);
}

TEST(ConvertReal, ManyDigitsConvertByValueNotByLength) {
    std::string longFraction = "0.1234" + std::string(6000, '0') + "1";
    EXPECT_EQ(ConvertReal(longFraction), 0.1234L);
    std::string leadingZeros = std::string(6000, '0') + "42.5";
    EXPECT_EQ(ConvertReal(leadingZeros), 42.5L);
    std::string tiny = "0." + std::string(6000, '0') + "1";
    EXPECT_EQ(ConvertReal(tiny), 0.0L);
    std::string subnormal = "-0." + std::string(4940, '0') + "5";
    EXPECT_LT(ConvertReal(subnormal), 0.0L);
    EXPECT_GT(ConvertReal(subnormal), -LDBL_MIN);
}

TEST(ConvertReal, OverflowsOnlyBeyondTheExtendedRange) {
    // LDBL_MAX is about 1.18973e4932: a number of 4932 digits fits, one of 4934 does not.
    EXPECT_NO_THROW(ConvertReal("1" + std::string(4932, '0')));
    EXPECT_EQ(ConvertReal("1" + std::string(4932, '0')), 1e4932L);
    EXPECT_THROW(ConvertReal("1" + std::string(4933, '0')), FloatingPointOverflow);
    EXPECT_THROW(ConvertReal("-2" + std::string(4932, '0') + ".5"), FloatingPointOverflow);
    std::string text = "x 9" + std::string(5000, '9') + ", 1";
    std::string_view view = text;
    EXPECT_THROW(CutReal(view), FloatingPointOverflow);
}

}  // namespace
}  // namespace tolvex
