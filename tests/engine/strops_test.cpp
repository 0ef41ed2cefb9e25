#include "engine/strops.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/errors.h"
#include "extended_values.h"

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
        // The same value from the line in pieces of every size, as a long line comes.
        for (std::size_t piece = 1; piece <= c.before.size() + 1; ++piece) {
            IntegerCutter cutter;
            for (std::size_t at = 0; at < c.before.size(); at += piece) {
                if (!cutter.Take(std::string_view(c.before).substr(at, piece))) {
                    break;
                }
            }
            EXPECT_EQ(cutter.Value(), c.result) << "line: " << c.before << ", pieces of " << piece;
        }
    }
}

struct RealCase {
    std::string before;
    double result;  // each exactly a double
    std::string after;
};

TEST(CutReal, ReadsTheNextSignedDecimalNumber) {
    const RealCase cases[] = {
        {"x -1.5e3", -1.5, "e3"}, {"e3", 3.0, ""},
        {"1-2, 3", 0.0, ", 3"},   {"1.2.3", 0.0, ""},
        {"007", 7.0, ""},         {"-", 0.0, ""},
        {", .5", 5.0, ""},        {"-.5", -0.5, ""},
        {"abc", 0.0, ""},         {"5.", 5.0, ""},
        {"--5", 0.0, ""},         {"-.", 0.0, ""},
        {"+2.5", 2.5, ""},        {"12.5, 1.0", 12.5, ", 1.0"},
        {"1e+5", 1.0, "e+5"},     {"", 0.0, ""},
        {"3,5", 3.0, ",5"},
    };
    for (const auto& c : cases) {
        std::string_view line = c.before;
        EXPECT_EQ(CutReal(line), ExtendedFromDouble(c.result)) << "line: " << c.before;
        EXPECT_EQ(line, c.after) << "line: " << c.before;
    }
}

TEST(CutReal, ReadsAnExponentAsANumberOfItsOwn) {
    std::string_view line = "1.5e3, 2";
    EXPECT_EQ(CutReal(line), ExtendedFromDouble(1.5));
    EXPECT_EQ(CutReal(line), ExtendedFromDouble(3.0));
    EXPECT_EQ(CutReal(line), ExtendedFromDouble(2.0));
    EXPECT_EQ(line, "");
}

TEST(ConvertReal, RoundsToTheNearestExtendedValue) {
    // Above 2^64 extended values are 2 apart: 2^64 + 1 is a tie and goes to the even 2^64,
    // while 2^64 - 1 still has all 64 bits and converts exactly.
    EXPECT_EQ(ConvertReal("18446744073709551617"), test::Scaled(1, 64));
    EXPECT_EQ(ConvertReal("18446744073709551615"), test::Scaled(~0ULL, 0));
    // Values a double cannot hold exactly keep their extended precision.
    EXPECT_EQ(ConvertReal("0.1"), (Extended{0xCCCCCCCCCCCCCCCDULL, kExtendedBias - 4}));
    EXPECT_EQ(ConvertReal("12.34565"), (Extended{0xC587C84B5DCC63F1ULL, kExtendedBias + 3}));
    EXPECT_FALSE(test::HoldsADouble(ConvertReal("12.34565")));
}

TEST(ConvertReal, ManyDigitsConvertByValueNotByLength) {
    std::string longFraction = "0.1234" + std::string(6000, '0') + "1";
    EXPECT_EQ(ConvertReal(longFraction), (Extended{0xFCB923A29C779A6BULL, kExtendedBias - 4}));
    std::string leadingZeros = std::string(6000, '0') + "42.5";
    EXPECT_EQ(ConvertReal(leadingZeros), ExtendedFromDouble(42.5));
    std::string tiny = "0." + std::string(6000, '0') + "1";
    EXPECT_EQ(ConvertReal(tiny), Extended{});
    // 5 * 10^-4941 is a subnormal: 2^-16445 is about 3.6 * 10^-4951.
    std::string subnormal = "-0." + std::string(4940, '0') + "5";
    const Extended value = ConvertReal(subnormal);
    EXPECT_TRUE(value.negative && value.biasedExponent == 0 && value.significand != 0)
        << Describe(value);
}

TEST(ConvertReal, OverflowsOnlyBeyondTheExtendedRange) {
    // The largest extended value is about 1.18973e4932: a number of 4933 digits below it fits,
    // one of 4934 does not.
    EXPECT_EQ(ConvertReal("1" + std::string(4932, '0')),
              (Extended{0xD72CB2A95C7EF6CDULL, kLargestBiasedExponent}));
    EXPECT_THROW(ConvertReal("1" + std::string(4933, '0')), FloatingPointOverflow);
    EXPECT_THROW(ConvertReal("-2" + std::string(4932, '0') + ".5"), FloatingPointOverflow);
    std::string text = "x 9" + std::string(5000, '9') + ", 1";
    std::string_view view = text;
    EXPECT_THROW(CutReal(view), FloatingPointOverflow);
}

}  // namespace
}  // namespace tolvex
