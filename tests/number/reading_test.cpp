#include "number/reading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "extended_values.h"
#include "number/decimal_text.h"

namespace tolvex {
namespace {

struct PrefixCase {
    std::string text;
    std::size_t read;  // bytes read
    bool negative;
    std::string integer;
    std::string fraction;
    std::uint64_t digits;
    bool isShort;
};

// What the readers take off the front of a text, and where they stop; the text is padded so
// that the sixteen-byte reader has room to read it too, and must agree.
TEST(ReadDecimalPrefix, ReadsThePlainFormAndStopsWhereItEnds) {
    const PrefixCase cases[] = {
        {"12.5", 4, false, "12", "5", 125, true},
        {"-0.25", 5, true, "0", "25", 25, true},
        {"007", 3, false, "007", "", 7, true},
        {"5.", 2, false, "5", "", 5, true},
        {".5", 2, false, "", "5", 5, true},
        {"-.5", 3, true, "", "5", 5, true},
        {"-", 1, true, "", "", 0, false},
        {".", 1, false, "", "", 0, false},
        {"", 0, false, "", "", 0, false},
        {"abc", 0, false, "", "", 0, false},
        // A second point, a "-" after the first byte, any other byte: reading stops there.
        {"1.2.3", 3, false, "1", "2", 12, true},
        {"1-2", 1, false, "1", "", 1, true},
        {"--5", 1, true, "", "", 0, false},
        {"3,5", 1, false, "3", "", 3, true},
        {"1e5", 1, false, "1", "", 1, true},
        // Nineteen digits are short, twenty are not; leading zeros count.
        {"1234567890.123456789", 20, false, "1234567890", "123456789", 1234567890123456789ULL,
         true},
        {"12345678901234567890", 20, false, "12345678901234567890", "", 12345678901234567890ULL,
         false},
        {"0000000000000000000.5", 21, false, "0000000000000000000", "5", 5, false},
    };
    for (const PrefixCase& c : cases) {
        const std::string padded = c.text + std::string(20, ' ');
        for (std::string_view text : {std::string_view(c.text), std::string_view(padded)}) {
            const DecimalPrefix number = ReadDecimalPrefix(text.data(), text.data() + text.size());
            EXPECT_EQ(number.end, text.data() + c.read) << '"' << text << '"';
            EXPECT_EQ(number.parts.negative, c.negative) << '"' << text << '"';
            EXPECT_EQ(number.parts.integer, c.integer) << '"' << text << '"';
            EXPECT_EQ(number.parts.fraction, c.fraction) << '"' << text << '"';
            EXPECT_EQ(number.count, static_cast<int>(c.integer.size() + c.fraction.size()));
            EXPECT_EQ(number.decimals, static_cast<int>(c.fraction.size()));
            if (c.isShort) {
                EXPECT_EQ(number.digits, c.digits) << '"' << text << '"';
            }
            EXPECT_EQ(number.IsShort(), c.isShort) << '"' << text << '"';

            // The sixteen-byte reader takes the usual numbers only, and agrees on them.
            DecimalPrefix usual;
            if (ReadShortDecimal(text.data(), text.data() + text.size(), usual)) {
                EXPECT_EQ(usual.end, number.end) << '"' << text << '"';
                EXPECT_EQ(usual.parts.negative, number.parts.negative) << '"' << text << '"';
                EXPECT_EQ(usual.parts.integer, number.parts.integer) << '"' << text << '"';
                EXPECT_EQ(usual.parts.fraction, number.parts.fraction) << '"' << text << '"';
                EXPECT_EQ(usual.digits, number.digits) << '"' << text << '"';
                EXPECT_EQ(usual.count, number.count) << '"' << text << '"';
                EXPECT_EQ(usual.decimals, number.decimals) << '"' << text << '"';
            }
        }
        // At the end of a longer line, the reader that loads the sixteen bytes before the line's
        // end takes what the sixteen-byte reader takes with room after the number, and reads
        // the same. It is asked only for a number that at most 16 bytes follow (ScanReal gives
        // the longer ones to the sixteen-byte reader), and moving its masks down by a negative
        // count would be undefined.
        if (c.text.size() > 16) {
            continue;
        }
        const std::string line = std::string(16, 'x') + c.text;
        const char* end = line.data() + line.size();
        DecimalPrefix atEnd;
        DecimalPrefix withRoom;
        const bool took = ReadShortDecimalBeforeEnd(line.data() + 16, end, atEnd);
#ifdef __SSE2__
        EXPECT_EQ(took, ReadShortDecimal(padded.data(), padded.data() + padded.size(), withRoom))
            << '"' << c.text << '"';
#endif
        if (took) {
            EXPECT_EQ(atEnd.end, line.data() + 16 + c.read) << '"' << c.text << '"';
            EXPECT_EQ(atEnd.parts.negative, c.negative) << '"' << c.text << '"';
            EXPECT_EQ(atEnd.parts.integer, c.integer) << '"' << c.text << '"';
            EXPECT_EQ(atEnd.parts.fraction, c.fraction) << '"' << c.text << '"';
            EXPECT_EQ(atEnd.digits, c.digits) << '"' << c.text << '"';
            EXPECT_EQ(atEnd.decimals, static_cast<int>(c.fraction.size())) << '"' << c.text << '"';
        }
    }
}

TEST(ConvertReal, ReadsOnlyAWholeNumberText) {
    EXPECT_EQ(ConvertReal("-12.5"), ExtendedFromDouble(-12.5));
    EXPECT_EQ(ConvertReal("5."), ExtendedFromDouble(5.0));
    EXPECT_EQ(ConvertReal(".5"), ExtendedFromDouble(0.5));
    for (const char* text : {"", "-", ".", "1.2.3", "1-2", "--1", "1e5", " 1", "1 "}) {
        EXPECT_EQ(ConvertReal(text), Extended{}) << '"' << text << '"';
        EXPECT_EQ(ConvertRealExact(text), Extended{}) << '"' << text << '"';
    }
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
    EXPECT_THROW(ConvertRealExact("1" + std::string(4933, '0')), FloatingPointOverflow);
}

TEST(FloatingPointOverflow, SaysWhatOverflowed) {
    EXPECT_STREQ(FloatingPointOverflow().what(), "Floating point overflow");
}

TEST(MayOverflow, IsTrueForEveryTextThatCanOverflow) {
    // A number that overflows lies above 1.18 * 10^4932, so it has at least 4,933 digits before
    // its point: the texts below 4,900 bytes that are answered false are all safe.
    EXPECT_FALSE(MayOverflow(std::string(4899, '9')));
    EXPECT_TRUE(MayOverflow(std::string(4900, '9')));
    EXPECT_TRUE(MayOverflow("1" + std::string(4933, '0')));
}

}  // namespace
}  // namespace tolvex
