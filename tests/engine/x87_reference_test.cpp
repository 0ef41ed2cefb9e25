// The portable number core against the x87 extended format it reproduces, on x86-64 where
// long double is that format: reading (glibc's strtold_l), storing into a double (the cast from
// long double), printing (glibc's exact "%Le" digits, laid out by the printing rules) and whole
// data rows, on millions of random and boundary values. TOLVEX_FAST_PATH_CHECKS scales the
// random counts.

#include "x87_reference.h"

#include <gtest/gtest.h>

#if defined(TOLVEX_HAS_X87_REFERENCE)

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "check_counts.h"
#include "engine/data_row_repair.h"
#include "engine/errors.h"
#include "engine/strops.h"
#include "extended_values.h"
#include "number/decimal_to_binary.h"
#include "number/printing.h"
#include "number/reading.h"
#include "reference_repair.h"

namespace tolvex {
namespace {

using test::RandomDigits;
using x87::FromLongDouble;
using x87::Hex;
using x87::ToLongDouble;

std::string Shown(const std::string& text) {
    return text.size() <= 200 ? text : text.substr(0, 100) + "..." + text.substr(text.size() - 60);
}

std::string Signed(bool negative, const std::string& text) {
    return negative ? std::string("-").append(text) : text;
}

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// Which readings to compare: the exact one is slow on numbers of thousands of digits, so the
// random loops ask for it now and then only.
enum class Ways { kAll, kFast };

// The engine's readings of `text` against strtold_l: the same bits, or an overflow in both; and
// the value stored into a double field against the cast of strtold_l's value.
void ExpectSameReading(const std::string& text, Ways ways = Ways::kAll) {
    long double reference = 0;
    const bool fits = x87::Convert(text, reference);
    const Extended expected = FromLongDouble(reference);
    auto check = [&](const char* name, auto convert) {
        try {
            const Extended value = convert();
            ASSERT_TRUE(fits) << name << " \"" << Shown(text) << "\" gives " << Describe(value)
                              << " but lies beyond the range";
            ASSERT_EQ(value, expected)
                << name << " \"" << Shown(text) << "\", strtold " << Hex(reference);
        } catch (const FloatingPointOverflow&) {
            ASSERT_FALSE(fits) << name << " \"" << Shown(text) << "\" overflows, strtold gives "
                               << Hex(reference);
        }
    };
    ASSERT_NO_FATAL_FAILURE(check("ConvertReal", [&] { return ConvertReal(text); }));
    if (ways == Ways::kAll) {
        ASSERT_NO_FATAL_FAILURE(check("ConvertRealExact", [&] { return ConvertRealExact(text); }));
    }
    if (x87::IsPlainNumber(text) && text[0] != '.') {
        // The scanners' own way to the same value, through the sixteen-byte window; their token
        // starts at a digit or a "-".
        ASSERT_NO_FATAL_FAILURE(check("CutReal", [&] {
            std::string_view line = text;
            return CutReal(line);
        }));
    }
    if (!fits) {
        return;
    }
    const double cast = static_cast<double>(reference);
    double stored = 0;
    ASSERT_EQ(RoundToDouble(expected, stored), !std::isinf(cast)) << '"' << Shown(text) << '"';
    if (!std::isinf(cast)) {
        ASSERT_EQ(Bits(stored), Bits(cast)) << '"' << Shown(text) << "\" stored in a double";
    }
    // A long number's double, when its first digits prove it, is the cast too.
    if (LongNumberAsDouble(text, stored)) {
        ASSERT_EQ(Bits(stored), Bits(cast)) << "LongNumberAsDouble \"" << Shown(text) << '"';
    }
}

// Digits with a point somewhere (or none), a sign now and then, and leading or trailing zeros.
std::string RandomNumberText(std::mt19937_64& random, int count) {
    std::string digits;
    if (random() % 8 == 0) {
        digits.append(random() % 12, '0');
    }
    digits += RandomDigits(random, count);
    const std::size_t point = random() % (digits.size() + 2);
    if (point <= digits.size()) {
        digits = test::InsertAt(digits, point, ".");
    }
    if (random() % 16 == 0) {
        digits.append(random() % 12, '0');
    }
    return Signed(random() % 4 == 0, digits);
}

TEST(X87Reading, MatchesOnShortNumbers) {
    std::mt19937_64 random(11);
    for (int i = Checks(4'000'000); i > 0 && !HasFailure(); --i) {
        ExpectSameReading(RandomNumberText(random, 1 + static_cast<int>(random() % 19)));
    }
}

TEST(X87Reading, MatchesOnLongNumbers) {
    std::mt19937_64 random(12);
    for (int i = Checks(1'500'000); i > 0 && !HasFailure(); --i) {
        const int count = 20 + static_cast<int>(random() % (random() % 8 == 0 ? 400 : 40));
        ExpectSameReading(RandomNumberText(random, count), i % 8 == 0 ? Ways::kAll : Ways::kFast);
    }
}

// An extended value of any finite bit pattern a program can produce, signs included: any
// exponent now and then, around the double range's limits, and mostly the usual magnitudes.
// A quarter of them sit on or next to a tie of the rounding to double.
Extended RandomExtended(std::mt19937_64& random) {
    Extended value;
    value.negative = random() % 2 == 0;
    switch (random() % 8) {
        case 0:
            value.biasedExponent = static_cast<int>(random() % (kLargestBiasedExponent + 1));
            break;
        case 1:
        case 2:
            value.biasedExponent = kExtendedBias + (random() % 2 == 0 ? 1023 : -1022) +
                                   static_cast<int>(random() % 120) - 60;
            break;
        default:
            value.biasedExponent = kExtendedBias + static_cast<int>(random() % 160) - 80;
            break;
    }
    value.significand = random();
    if (random() % 4 == 0) {
        // The 11 bits below a double's lowest: its half exactly, or a hair beside it.
        value.significand =
            (value.significand & ~0x7FFULL) | 0x400 | (random() % 3 == 0 ? random() % 4 : 0);
    }
    if (value.biasedExponent == 0) {
        value.significand &= ~kIntegerBit;
    } else {
        value.significand |= kIntegerBit;
    }
    return value;
}

TEST(X87Reading, MatchesNearValuesOfEveryMagnitude) {
    // The first 1 to 40 significant digits of values from the whole range, as plain texts of
    // up to thousands of digits: near a value, and so near the ties beside it.
    std::mt19937_64 random(16);
    for (int i = Checks(200'000); i > 0 && !HasFailure(); --i) {
        const long double value = ToLongDouble(RandomExtended(random));
        if (value == 0) {
            continue;
        }
        const std::string text = x87::ShortText(value, 1 + static_cast<int>(random() % 40));
        ExpectSameReading(text, text.size() < 100 || i % 16 == 0 ? Ways::kAll : Ways::kFast);
    }
}

// A text right at a tie, a hair above or below it, or cut short.
std::string NearTie(std::mt19937_64& random, std::string text) {
    switch (random() % 4) {
        case 0:
            return text;
        case 1:
            return (text.find('.') == std::string::npos ? text + "." : text) + "000000000000001";
        case 2: {
            // One less in the last digit, nines after it: the last digit of an odd midpoint
            // numerator's expansion is 5, never 0.
            if (text.find('.') == std::string::npos) {
                text += ".";
            }
            std::size_t last = text.size() - 1;
            while (text[last] == '.' || text[last] == '0') {
                --last;
            }
            text[last] = static_cast<char>(text[last] - 1);
            return text + "99999999999999";
        }
        default:
            return text.substr(0,
                               std::min(text.size(), 18 + static_cast<std::size_t>(random() % 25)));
    }
}

TEST(X87Reading, MatchesNextToTiesBetweenExtendedValues) {
    std::mt19937_64 random(13);
    for (int i = Checks(1'000'000); i > 0 && !HasFailure(); --i) {
        const std::uint64_t m = random() | kIntegerBit;
        const int k = static_cast<int>(random() % 90) - 26;
        ExpectSameReading(Signed(random() % 3 == 0, NearTie(random, test::HalfwayText(m, k))),
                          i % 4 == 0 ? Ways::kAll : Ways::kFast);
    }
}

TEST(X87Reading, MatchesNextToBoundariesWithTailsOfEveryLength) {
    // Long numbers whose first 19 or 38 digits straddle a rounding boundary or just miss it:
    // the boundaries between neighbouring extended values from 2^-100 to 2^220, and between
    // neighbouring doubles across the usual magnitudes, each itself or a hair above or below
    // it, written with 20 to 11,520 digits; the extended value and the double it is stored as
    // both come from the x87 reference's reading.
    std::mt19937_64 random(17);
    for (int i = Checks(60'000); i > 0 && !HasFailure(); --i) {
        std::string boundary;
        if (i % 2 == 0) {
            boundary =
                test::HalfwayText(random() | kIntegerBit, static_cast<int>(random() % 320) - 163);
        } else {
            const std::uint64_t bits = (random() >> 12) | ((1023ULL - 100 + random() % 300) << 52);
            Extended midpoint = ExtendedFromDouble(std::bit_cast<double>(bits));
            midpoint.significand |= 1ULL << 10;
            boundary = test::ExactDecimal(midpoint);
        }
        const std::size_t length = test::LongTextLength(random);
        const std::string text =
            test::NextToBoundary(boundary, static_cast<int>(random() % 3) - 1, length);
        ExpectSameReading(Signed(random() % 3 == 0, text),
                          length < 1000 || i % 16 == 0 ? Ways::kAll : Ways::kFast);
    }
}

// Half of a decimal number text, exactly (a digit more when it ends odd).
std::string Halved(const std::string& text) {
    std::string result;
    int carry = 0;
    for (char c : text) {
        if (c == '.' || c == '-') {
            result += c;
            continue;
        }
        const int n = carry * 10 + (c - '0');
        result += static_cast<char>('0' + n / 2);
        carry = n % 2;
    }
    if (carry != 0) {
        if (result.find('.') == std::string::npos) {
            result += '.';
        }
        result += '5';
    }
    return result;
}

// Numbers at the ends of the range: ties between subnormals (whose exact texts have more than
// 11,000 significant digits), around the smallest subnormal and half of it, the smallest normal,
// the double range's limits, and the largest value and the first beyond it.
TEST(X87Reading, MatchesAtTheEndsOfTheRange) {
    std::mt19937_64 random(14);
    std::vector<long double> edges = {LDBL_TRUE_MIN, LDBL_MIN, LDBL_MAX,
                                      DBL_TRUE_MIN,  DBL_MIN,  DBL_MAX};
    for (int i = 0; i < 40; ++i) {
        // Subnormals with few and with many significant bits.
        edges.push_back(LDBL_TRUE_MIN * static_cast<long double>(random() % 1000 + 1));
        edges.push_back(std::ldexp(static_cast<long double>(random() >> 1), -16445));
        edges.push_back(std::nextafter(LDBL_MAX, 0.0L) * (1 - static_cast<long double>(i) / 64));
    }
    for (long double edge : edges) {
        for (long double v : {edge, std::nextafter(edge, 0.0L), std::nextafter(edge, HUGE_VALL)}) {
            if (std::isinf(v)) {
                continue;
            }
            const std::string exact = x87::ExactText(v, 16500);
            ExpectSameReading(exact);
            ExpectSameReading(Signed(true, exact), Ways::kFast);
            // Below 2^-16381 the neighbours are 2^-16445 apart, and the tie with the next one
            // up is (2v + 2^-16445) / 2.
            if (v < LDBL_MIN) {
                const long double twice = v * 2 + LDBL_TRUE_MIN;  // exact: still a subnormal
                if (twice < LDBL_MIN) {
                    const std::string tie = Halved(x87::ExactText(twice, 16500));
                    ExpectSameReading(tie);
                    ExpectSameReading(NearTie(random, tie));
                }
            }
            // Short texts near the edge: its first 1 to 40 digits.
            for (int count = 1; count <= 40; count += 1 + static_cast<int>(random() % 6)) {
                ExpectSameReading(x87::ShortText(v, count));
            }
        }
    }
    // Half the smallest subnormal is a tie that rounds to zero (even); a hair more rounds up.
    const std::string half = Halved(x87::ExactText(LDBL_TRUE_MIN, 16500));
    ExpectSameReading(half);
    ExpectSameReading(half + "1");
    ExpectSameReading(Signed(true, half + "1"));
    // The first value beyond the largest: halfway to 2^16384 rounds up (the largest is odd),
    // so overflows; a hair less does not.
    const std::string largest = x87::ExactText(LDBL_MAX, 0);
    ExpectSameReading(largest);
    ExpectSameReading(largest + ".5");
    ExpectSameReading(largest + ".4999999999999999999999999999999");
    std::string beyond = largest;
    beyond.back() = static_cast<char>(beyond.back() + 1);
    ExpectSameReading(beyond);
}

TEST(X87Reading, MatchesOnHugeDigitCounts) {
    std::mt19937_64 random(15);
    std::vector<std::string> texts = {
        "1" + std::string(4932, '0'),
        "1" + std::string(4933, '0'),
        "0." + std::string(4950, '0') + "1",
        "0." + std::string(4951, '0') + "1",
        "0." + std::string(4900, '0') + RandomDigits(random, 30000),
        RandomDigits(random, 4000) + "." + RandomDigits(random, 20000),
        "1" + std::string(100000, '0') + "1",
        "0." + std::string(1'000'000, '0') + "1",
        std::string(1'000'000, '7') + "." + std::string(1'000, '3'),
        "12345678901234567890." + std::string(50000, '0') + "1",
        "0.5" + std::string(2'000'000, '0') + "1",
    };
    for (int i = 0; i < 40; ++i) {
        texts.push_back(RandomNumberText(random, 100 + static_cast<int>(random() % 20000)));
    }
    for (const std::string& text : texts) {
        ExpectSameReading(text);
    }
}

TEST(X87Reading, TreatsAnythingElseAsZero) {
    for (const char* text : {"", "-", ".", "-.", "1.2.3", "1-2", "--1", "-1-", "1e5", "+1", " 1"}) {
        ExpectSameReading(text);
    }
}

TEST(X87StoringInADouble, RoundsAsTheCastDoes) {
    std::mt19937_64 random(21);
    for (int i = Checks(20'000'000); i > 0; --i) {
        const Extended value = RandomExtended(random);
        double stored = 0;
        const bool fits = RoundToDouble(value, stored);
        const double expected = static_cast<double>(ToLongDouble(value));
        ASSERT_EQ(fits, !std::isinf(expected)) << Describe(value);
        if (fits) {
            ASSERT_EQ(Bits(stored), Bits(expected)) << Describe(value);
        }
    }
}

TEST(X87StoringInADouble, GivesTheX87DoubleRoundingOnTheDocumentedExample) {
    // Read as extended first, then rounded to double: ...992, where one rounding gives ...994.
    double stored = 0;
    ASSERT_TRUE(RoundToDouble(ConvertReal("9007199254740993.0001"), stored));
    EXPECT_EQ(stored, 9007199254740992.0);
    EXPECT_EQ(static_cast<double>(strtold("9007199254740993.0001", nullptr)), stored);
}

// The reference's own printing against literal texts, so that the comparisons below rest on a
// printing that is right, not only on two that agree.
TEST(X87Reference, PrintsTheRulesLiteralCases) {
    const struct {
        long double value;
        int width;
        int decimals;
        const char* expected;
    } kCases[] = {
        {0.25L, 3, 1, "0.3"},            // a tie at the decimals rounds away from zero
        {0.125L, 4, 2, "0.13"},          //
        {2.675, 4, 2, "2.67"},           // a double just below the tie
        {12.34565L, 7, 4, "12.3457"},    // the extended value, above the tie
        {12.34565, 7, 4, "12.3456"},     // the double, below it
        {-0.0L, 7, 4, " 0.0000"},        // no sign on a zero
        {-0.00004L, 3, 1, "0.0"},        // nor on a value that rounds to zero
        {-1.05L, 3, 1, "-1.1"},          // away from zero on the negative side too
        {999.95L, 3, 1, "1000.0"},       // a carry into one more digit
        {7.0L, 7, 4, " 7.0000"},         // padded on the left
        {123456.0L, 2, 2, "123456.00"},  // never cut
        {0.0L, 2, 0, " 0"},              //
        {999999999999999999.25L, 7, 4, "999999999999999999.0000"},  // the last fixed value
        {999999999999999999.5L, 7, 4, " 1E0018"},  // 18 digits round to 10^18: exponent form
        {1.5e20L, 7, 4, "1.5E0020"},               // the exponent zero-filled to the decimals
        {1.5e20L, 3, 1, "1.5E20"},                 //
        {-2e300L, 2, 2, "-2E300"},                 //
        {123456789012345678901.0L, 2, 2, "1.23456789012345679E20"},  // 18 digits at most
        {1e25L, 3, 8, "1E25"},  // past 4 decimals, no zero-fill
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(x87::Print(c.value, c.width, c.decimals), c.expected)
            << Hex(c.value) << " %" << c.width << '.' << c.decimals << 'f';
    }
}

// Every printer of the engine against the x87 reference's printing of the same value.
void ExpectSamePrinting(long double value, int width, int decimals) {
    const std::string expected = x87::Print(value, width, decimals);
    const Extended extended = FromLongDouble(value);
    std::string text;
    AppendFixedExact(text, extended, width, decimals);
    ASSERT_EQ(text, expected) << "AppendFixedExact " << Hex(value) << " %" << width << '.'
                              << decimals << 'f';
    text.clear();
    AppendFixed(text, extended, width, decimals);
    ASSERT_EQ(text, expected) << "AppendFixed " << Hex(value) << " %" << width << '.' << decimals
                              << 'f';
    const double stored = static_cast<double>(value);
    if (static_cast<long double>(stored) == value) {
        text.clear();
        AppendFixedDouble(text, stored, width, decimals);
        ASSERT_EQ(text, expected) << "AppendFixedDouble " << Hex(value) << " %" << width << '.'
                                  << decimals << 'f';
    }
}

TEST(X87Printing, MatchesOnRandomValues) {
    std::mt19937_64 random(31);
    for (int i = Checks(2'000'000); i > 0 && !HasFailure(); --i) {
        long double value = ToLongDouble(RandomExtended(random));
        if (random() % 2 == 0) {
            value = static_cast<double>(value);  // a double field's value
        }
        if (std::isinf(value)) {
            continue;
        }
        ExpectSamePrinting(value, static_cast<int>(random() % 24), static_cast<int>(random() % 9));
    }
}

TEST(X87Printing, MatchesAtTheEdges) {
    std::vector<long double> values = {0.0L,         LDBL_TRUE_MIN, LDBL_MIN, LDBL_MAX,
                                       DBL_TRUE_MIN, DBL_MIN,       DBL_MAX,  0.5L,
                                       0.05L,        0.45L,         2.675L,   2.675};
    // Powers of ten over the whole range and their neighbours: the exponent form from 10^18, the
    // exponent's digits, the carry of 999...9 into one more digit.
    for (int e = -4950; e <= 4932; e += (e > -40 && e < 40) ? 1 : 37) {
        const long double p = std::pow(10.0L, static_cast<long double>(e));
        for (long double v : {p, std::nextafter(p, 0.0L), std::nextafter(p, HUGE_VALL), p / 2,
                              p * 0.999999999999999999L}) {
            values.push_back(v);
        }
    }
    for (long double v = 1e18L - 64; v <= 1e18L + 64; v += 0.5L) {
        values.push_back(v);
    }
    for (long double value : values) {
        if (std::isinf(value)) {
            continue;
        }
        for (int decimals = 0; decimals <= 8; ++decimals) {
            for (int width : {0, 3, 7, 30}) {
                ExpectSamePrinting(value, width, decimals);
                ExpectSamePrinting(-value, width, decimals);
            }
        }
    }
}

TEST(X87Printing, MatchesTiesAtTheEighteenthDigitAndTheDecimals) {
    std::mt19937_64 random(32);
    for (int i = Checks(500'000); i > 0 && !HasFailure(); --i) {
        // Values whose 19th significant digit is a 5 exactly, and ties at the printed decimals.
        long double value;
        if (random() % 2 == 0) {
            const std::uint64_t kept = 100000000000000000ULL + random() % 900000000000000000ULL;
            value = std::ldexp(static_cast<long double>(kept * 2 + 1),
                               -static_cast<int>(random() % 70));
        } else {
            const int decimals = static_cast<int>(random() % 9);
            value = (static_cast<long double>(random() % 100000000) + 0.5L) /
                    std::pow(10.0L, static_cast<long double>(decimals));
        }
        for (int steps = static_cast<int>(random() % 5) - 2; steps != 0;
             steps += steps > 0 ? -1 : 1) {
            value = std::nextafter(value, steps > 0 ? HUGE_VALL : 0.0L);
        }
        ExpectSamePrinting(random() % 3 == 0 ? -value : value, static_cast<int>(random() % 10),
                           static_cast<int>(random() % 9));
    }
}

TEST(X87Printing, FromTheDigitsOfATextMatches) {
    // A field printed straight from its text's digits must read as the x87 format's printing of
    // the text's value, as Lead holds it and as a double field holds it; and a double field's
    // value found from the digits must be the cast of the text's value.
    using DecimalPrinter = char* (*)(char*, std::uint64_t, int, bool, int);
    constexpr DecimalPrinter kPrinters[] = {PrintDecimalWith<0>, PrintDecimalWith<1>,
                                            PrintDecimalWith<2>, PrintDecimalWith<3>,
                                            PrintDecimalWith<4>};
    std::mt19937_64 random(33);
    for (int i = Checks(1'000'000); i > 0 && !HasFailure(); --i) {
        std::uint64_t digits = random() >> (random() % 64);
        const int numberDecimals = static_cast<int>(random() % 28);
        const int decimals = static_cast<int>(random() % 5);
        if (random() % 2 == 0 && numberDecimals > decimals) {
            // On or beside a tie at the printed decimals.
            std::uint64_t unit = 1;
            for (int k = numberDecimals - decimals; k > 0 && unit < 1'000'000'000'000'000ULL; --k) {
                unit *= 10;
            }
            digits = digits / unit * unit + unit / 2 + random() % 3 - 1;
        }
        const bool negative = random() % 3 == 0;
        const std::string text =
            Signed(negative, test::WithPoint(test::DecimalText(digits), numberDecimals));
        long double value = 0;
        ASSERT_TRUE(x87::Convert(text, value));
        // The double field's value straight from the digits, where that shortcut answers.
        double stored = 0;
        if (ScaledDigitsToDouble(digits, numberDecimals, negative, stored)) {
            ASSERT_EQ(Bits(stored), Bits(static_cast<double>(value))) << text;
        }
        const int width = static_cast<int>(random() % 12);
        char buffer[kFixedRoom + 16];
        char* end = kPrinters[decimals](buffer, digits, numberDecimals, negative, width);
        if (end == nullptr) {
            continue;
        }
        const std::string printed(buffer, static_cast<std::size_t>(end - buffer));
        ASSERT_EQ(printed, x87::Print(value, width, decimals)) << text << " as Lead";
        ASSERT_EQ(printed, x87::Print(static_cast<double>(value), width, decimals))
            << text << " as a double field";
    }
}

// Two numbers run together where a separator was lost: 20 to 45 digits, a point among them
// after at least `integerDigits` of them.
std::string MergedNumber(std::mt19937_64& random, int integerDigits) {
    const int count = 20 + static_cast<int>(random() % 26);
    const std::string digits = RandomDigits(random, count);
    const auto point = static_cast<std::size_t>(integerDigits + random() % (count - integerDigits));
    return Signed(random() % 8 == 0, test::InsertAt(digits, point, "."));
}

std::string RandomField(std::mt19937_64& random) {
    switch (random() % 11) {
        case 10:
            return MergedNumber(random, 1);
        case 0:
            return RandomNumberText(random, 1 + static_cast<int>(random() % 30));
        case 1:
            return Signed(true, RandomDigits(random, static_cast<int>(random() % 4)) + "." +
                                    RandomDigits(random, static_cast<int>(random() % 6)));
        case 2:
            return RandomDigits(random, 1 + static_cast<int>(random() % 3)) + ".5";
        case 3:
            return random() % 2 == 0 ? "1" + std::string(300 + random() % 30, '0')
                                     : "0." + std::string(300 + random() % 30, '0') + "7";
        case 4:
            return random() % 2 == 0 ? "" : "-";
        default: {
            std::string digits = RandomDigits(random, 1 + static_cast<int>(random() % 16));
            digits = test::InsertAt(digits, random() % (digits.size() + 1), ".");
            return digits;
        }
    }
}

TEST(X87DataRows, RepairAsTheX87BuildDid) {
    std::mt19937_64 random(41);
    long double referenceLead = 0;
    Extended lead;
    for (int i = Checks(500'000); i > 0 && !HasFailure(); --i) {
        std::string row = random() % 8 == 0 ? RandomField(random)
                          : random() % 16 == 0
                              ? MergedNumber(random, 7)
                              : RandomDigits(random, 7) + "." + RandomDigits(random, 3);
        const int fields = random() % 8 == 0 ? static_cast<int>(random() % 12) : 10;
        for (int f = 0; f < fields; ++f) {
            row += random() % 8 == 0 ? "," : ", ";
            row += RandomField(random);
        }
        if (random() % 4 != 0) {
            row += random() % 2 == 0 ? ", T, F" : ", F, T";
        }
        std::string expected;
        long double expectedLead = referenceLead;
        const bool fits = x87::Repair(row, expectedLead, expected);
        try {
            const std::string repaired = RepairDataRow(row, lead);
            ASSERT_TRUE(fits) << row;
            ASSERT_EQ(repaired, expected) << row;
        } catch (const FloatingPointOverflow&) {
            ASSERT_FALSE(fits) << row;
        }
        referenceLead = expectedLead;
        ASSERT_EQ(lead, FromLongDouble(referenceLead)) << row;
    }
}

}  // namespace
}  // namespace tolvex

#else

TEST(X87Reference, NeedsTheX87ExtendedFormat) {
    GTEST_SKIP() << "long double is not the x87 extended format here";
}

#endif
