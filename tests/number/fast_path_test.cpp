// The shortcuts in number reading and printing against the exact paths they stand in for, on
// millions of random and boundary values. TOLVEX_FAST_PATH_CHECKS scales the random counts
// (default 1; sanitizer builds run a twentieth of them).

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "check_counts.h"
#include "extended_values.h"
#include "number/printing.h"
#include "number/reading.h"

namespace tolvex {
namespace {

using test::DecimalText;
using test::HexOf;
using test::InsertAt;
using test::OneLessInTheLastPlace;
using test::PowerText;
using test::RandomDigits;
using test::Read;
using test::Scaled;
using test::Stepped;
using test::Stored;

// Whether the double a long number is stored as was proved from its first digits; when it was,
// it must be the exact value rounded to double, zero's sign included.
bool ExpectSameStoredDouble(const std::string& text) {
    double stored = 0;
    if (!LongNumberAsDouble(text, stored)) {
        return false;
    }
    const double exact = Stored(ConvertRealExact(text));
    EXPECT_TRUE(stored == exact && std::signbit(stored) == std::signbit(exact))
        << '"' << text << "\" is stored as " << HexOf(stored) << ", exactly " << HexOf(exact);
    return true;
}

void ExpectSameConversion(const std::string& text) {
    ASSERT_EQ(ConvertReal(text), ConvertRealExact(text)) << '"' << text << '"';
    ExpectSameStoredDouble(text);
}

TEST(ConvertRealFastPath, MatchesTheExactPathOnRandomNumbers) {
    std::mt19937_64 random(20260314);
    for (int i = Checks(3'000'000); i > 0; --i) {
        // Up to 24 digits around the 19-digit limit, the point anywhere, at most 30 decimals.
        int count = 1 + static_cast<int>(random() % 24);
        std::string text = random() % 4 == 0 ? "-" : "";
        std::string digits = RandomDigits(random, count);
        if (random() % 8 == 0) {
            digits = InsertAt(digits, 0,
                              std::string(random() % 12, '0'));  // leading zeros are not digits
        }
        std::size_t point = random() % (digits.size() + 2);
        if (point <= digits.size()) {
            digits = InsertAt(digits, point, ".");
        }
        if (random() % 16 == 0) {
            digits.append(std::string(random() % 12, '0'));  // trailing zeros still count
        }
        ExpectSameConversion(text + digits);
    }
}

// Whether the extended value of a long number was proved from its first digits; when it was, it
// must be the exact value.
bool ExpectSameLongValue(const std::string& text) {
    Extended value;
    if (!LongNumberAsExtended(text, value)) {
        return false;
    }
    EXPECT_EQ(value, ConvertRealExact(text)) << '"' << text << '"';
    return true;
}

// The two long-number shortcuts, to double from the first 19 digits and to extended from the
// first 38, checked by one set of tests: what differs is where each one's rounding boundaries
// lie, which numbers it reaches, and how many of them it must prove.
struct AsDouble {
    static bool ExpectSameValue(const std::string& text) { return ExpectSameStoredDouble(text); }
    // A double's rounding boundaries are the midpoints between neighbouring doubles: doubles
    // from 2^-17 to 2^60, whose midpoints have at most 70 decimals. A midpoint is the double
    // with one more bit, worth half its last place, which an extended value holds.
    static std::string Boundary(std::mt19937_64& random) {
        const std::uint64_t bits = (random() >> 12) | ((1023ULL - 17 + random() % 78) << 52);
        Extended midpoint = ExtendedFromDouble(std::bit_cast<double>(bits));
        midpoint.significand |= 1ULL << 10;
        return test::ExactDecimal(midpoint);
    }
    static constexpr int kBoundarySeed = 4242;
    static constexpr int kBoundaryChecks = 200'000;
    // The double shortcut is checked against the exact path on every text; the whole
    // conversion, which does not use it, on one in 64.
    static constexpr int kConversionEvery = 64;
    static constexpr int kProvedNextToBoundaryPerTen = 0;  // its proofs are counted below
    // Numbers of 20 to 30 digits placed from 10^-9 to 10^20, which it must nearly all prove.
    static constexpr int kMoreDigits = 11;
    static constexpr int kIntegerDigits = 21;
    static constexpr int kLeadingZeros = 9;
    static constexpr bool kNegative = false;
    static constexpr int kUnprovedPerThousand = 10;
    static std::vector<std::string> BeyondItsReach() {
        return {
            std::string(20, '0'),
            // Scaled beyond the exact powers of ten, either way.
            "0.0000000000000000000000000001",
            std::string("1").append(48, '0'),
            std::string("0.").append(30, '0').append("1234567890123456789012"),
            // Beyond the double range, where the exact path raises the overflow.
            std::string("17976931348623158").append(292, '0'),
        };
    }
    static std::vector<std::string> JustWithinIt() { return {}; }
};

struct AsExtended {
    static bool ExpectSameValue(const std::string& text) { return ExpectSameLongValue(text); }
    // The boundaries between neighbouring extended values, (2m + 1) * 2^(k-1), from 2^-100 to
    // 2^220, a little beyond the 10^-27 to 10^65 the shortcut takes either way.
    static std::string Boundary(std::mt19937_64& random) {
        const std::uint64_t m = random() | kIntegerBit;
        const int k = static_cast<int>(random() % 320) - 163;
        return test::HalfwayText(m, k, random() % 4 == 0);
    }
    static constexpr int kBoundarySeed = 3838;
    static constexpr int kBoundaryChecks = 100'000;
    static constexpr int kConversionEvery = 1;
    // Right at a boundary the interval always straddles it; a hair away, once the digits after
    // the 38th matter, too. Texts from 10^-27 up whose 38 digits hold the whole boundary are
    // decided, so a shortcut that never decides would show.
    static constexpr int kProvedNextToBoundaryPerTen = 1;
    // Numbers of 20 to 60 digits placed from 10^-3 to 10^40. Near 10^-27 fewer digits keep the
    // exponent from -27 up; from 10^-3 there are 25 of them, which still leave an interval of
    // a millionth of a unit.
    static constexpr int kMoreDigits = 41;
    static constexpr int kIntegerDigits = 41;
    static constexpr int kLeadingZeros = 3;
    static constexpr bool kNegative = true;
    static constexpr int kUnprovedPerThousand = 1;
    static std::vector<std::string> BeyondItsReach() {
        return {
            std::string(40, '0'),
            // Below 10^-27, or from 10^65 up, where its digits cannot be scaled exactly.
            std::string("0.").append(27, '0').append("123456789012345678901234567890"),
            std::string("1").append(65, '0'),
            // Halfway between 2^64 and the next extended value up, 2^64 + 2, with a tail that
            // only its 60th digit tells from the tie.
            "18446744073709551617." + std::string(40, '0') + "1",
        };
    }
    // The same numbers a little closer in are proved, to the very value the exact path gives.
    static std::vector<std::string> JustWithinIt() {
        return {
            "0.000001234567890123456789012345678901234567890",
            std::string("1").append(64, '0'),
            std::string("9").append(64, '9'),
            "18446744073709551617." + std::string(20, '0'),
            "18446744073709551617.000000000000000001",
            "18446744073709551616.99999999999999999",
            "-12345678901234567890.123456789012345678",
        };
    }
};

template <typename Shortcut>
class LongNumber : public ::testing::Test {};
using LongNumberShortcuts = ::testing::Types<AsDouble, AsExtended>;
class ShortcutName {
  public:
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, AsDouble> ? "AsDouble" : "AsExtended";
    }
};
TYPED_TEST_SUITE(LongNumber, LongNumberShortcuts, ShortcutName);

TYPED_TEST(LongNumber, MatchesTheExactPathNextToEveryRoundingBoundary) {
    // A long number right at a rounding boundary, or a hair away on either side, is where a
    // proof from its first digits could go wrong: each boundary itself, cut after a random
    // count of digits, or a hair above or below it written with 20 to 11,520 digits.
    std::mt19937_64 random(TypeParam::kBoundarySeed);
    int proved = 0;
    const int count = Checks(TypeParam::kBoundaryChecks);
    for (int i = count; i > 0 && !this->HasFailure(); --i) {
        std::string text = TypeParam::Boundary(random);
        const bool negative = text.front() == '-';
        if (negative) {
            text.erase(0, 1);
        }
        if (random() % 4 == 0) {
            text.resize(std::min(text.size(), 21 + static_cast<std::size_t>(random() % 40)));
        } else {
            const std::size_t length =
                i % 64 == 0 || TypeParam::kConversionEvery == 1 ? test::LongTextLength(random) : 20;
            text = test::NextToBoundary(text, static_cast<int>(random() % 3) - 1, length);
        }
        if (negative || random() % 2 == 0) {
            text = InsertAt(text, 0, "-");
        }
        proved += TypeParam::ExpectSameValue(text) ? 1 : 0;
        if (i % TypeParam::kConversionEvery == 0) {
            ASSERT_NO_FATAL_FAILURE(ExpectSameConversion(text));
        }
    }
    EXPECT_GE(proved, count / 10 * TypeParam::kProvedNextToBoundaryPerTen);
}

TYPED_TEST(LongNumber, ProvesNearlyEveryLongNumber) {
    // A proof that never succeeds would pass every comparison: long numbers of every magnitude
    // the shortcut is for must nearly all be proved.
    std::mt19937_64 random(777);
    int unproved = 0;
    const int count = 10'000;
    for (int i = 0; i < count; ++i) {
        std::string text =
            RandomDigits(random, 20 + static_cast<int>(random() % TypeParam::kMoreDigits));
        text[0] = static_cast<char>('1' + random() % 9);
        const int integerDigits = static_cast<int>(random() % TypeParam::kIntegerDigits);
        if (integerDigits == 0) {
            text = InsertAt(text, 0,
                            std::string("0.").append(random() % TypeParam::kLeadingZeros, '0'));
        } else if (static_cast<std::size_t>(integerDigits) < text.size()) {
            text = InsertAt(text, static_cast<std::size_t>(integerDigits), ".");
        }
        if (TypeParam::kNegative && random() % 4 == 0) {
            text = InsertAt(text, 0, "-");
        }
        unproved += TypeParam::ExpectSameValue(text) ? 0 : 1;
    }
    EXPECT_LT(unproved, count / 1000 * TypeParam::kUnprovedPerThousand);
}

TYPED_TEST(LongNumber, LeavesWhatItCannotProveToTheExactPath) {
    std::vector<std::string> unproved = {
        // Not a plain decimal number, or without a significant digit.
        "", "-", ".", "1.2.3", "1-2", "0.000", "-0",
    };
    for (const std::string& text : TypeParam::BeyondItsReach()) {
        unproved.push_back(text);
    }
    for (const std::string& text : unproved) {
        EXPECT_FALSE(TypeParam::ExpectSameValue(text)) << '"' << text << '"';
    }
    for (const std::string& text : TypeParam::JustWithinIt()) {
        EXPECT_TRUE(TypeParam::ExpectSameValue(text)) << '"' << text << '"';
    }
}

TEST(ConvertRealFastPath, MatchesTheExactPathAtItsLimits) {
    const std::string fixed[] = {
        "0",
        "-0",
        "-0.000",
        ".5",
        "5.",
        "-.5",
        ".",
        "-",
        "",
        "1.2.3",
        "1-2",
        "--1",
        "-1-",
        // The largest counts of digits and decimals the shortcut takes, and one more.
        "9999999999999999999",
        "10000000000000000000",
        "18446744073709551615",
        "18446744073709551616",
        "0.000000000000000000000000001",
        "0.0000000000000000000000000001",
        "1.000000000000000000000000000",
        "1.0000000000000000000000000000",
        "9223372036854775807.5",
        "0.1",
        "0.2",
        "0.3",
        "2.675",
        "12.34565",
        "1e5",
        "1,5",
        // Halfway between neighbouring extended values near 2^64 and 2^63.
        "18446744073709551617",
        "9223372036854775808.5",
        "9223372036854775807.25",
        // The double and extended limits (these take the exact path).
        "179769313486231570000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "00000000000000000000000000000000000000000000000000000000000000",
    };
    for (const std::string& text : fixed) {
        ExpectSameConversion(text);
    }
    // Every power of ten the shortcut can divide by, with every digit count it takes.
    std::mt19937_64 random(7);
    for (int decimals = 0; decimals <= 29; ++decimals) {
        for (int count = 1; count <= 20; ++count) {
            for (int k = 0; k < 50; ++k) {
                std::string digits = RandomDigits(random, count);
                if (k == 0) {
                    digits = std::string(count, '9');
                }
                if (k == 1) {
                    digits.assign(static_cast<std::size_t>(count), '0');
                    digits[0] = '1';
                }
                std::string text = digits.size() > static_cast<std::size_t>(decimals)
                                       ? digits.substr(0, digits.size() - decimals) + "." +
                                             digits.substr(digits.size() - decimals)
                                       : "0." + std::string(decimals - digits.size(), '0') + digits;
                ExpectSameConversion(text);
                ExpectSameConversion("-" + text);
            }
        }
    }
}

void ExpectSamePrinting(const Extended& value, int width, int decimals) {
    std::string fast;
    std::string exact;
    AppendFixed(fast, value, width, decimals);
    AppendFixedExact(exact, value, width, decimals);
    ASSERT_EQ(fast, exact) << Describe(value) << " with " << decimals << " decimals";
    // The same text written into a caller's buffer, whose room the header promises.
    std::vector<char> buffer(static_cast<std::size_t>(kFixedRoom + width + decimals));
    char* end = PrintFixed(buffer.data(), value, width, decimals);
    ASSERT_EQ(std::string(buffer.data(), end), exact)
        << Describe(value) << " into a buffer, " << decimals << " decimals";
    if (test::HoldsADouble(value)) {
        // The double shortcut reads the same value from a double's bits.
        const double stored = Stored(value);
        std::string fromDouble;
        AppendFixedDouble(fromDouble, stored, width, decimals);
        ASSERT_EQ(fromDouble, exact)
            << Describe(value) << " as a double, " << decimals << " decimals";
        end = PrintFixedDouble(buffer.data(), stored, width, decimals);
        ASSERT_EQ(std::string(buffer.data(), end), exact)
            << Describe(value) << " as a double into a buffer, " << decimals << " decimals";
        using Printer = char* (*)(char*, double, int);
        const Printer withDecimals[] = {PrintFixedDoubleWith<0>, PrintFixedDoubleWith<1>,
                                        PrintFixedDoubleWith<2>, PrintFixedDoubleWith<3>,
                                        PrintFixedDoubleWith<4>};
        if (decimals >= 0 && decimals < static_cast<int>(std::size(withDecimals))) {
            end = withDecimals[decimals](buffer.data(), stored, width);
            ASSERT_EQ(std::string(buffer.data(), end), exact)
                << Describe(value) << " as a double, decimals fixed when compiled: " << decimals;
        }
    }
}

// The value a double field holds for `value`, as an extended value again.
Extended AsDouble(const Extended& value) {
    return ExtendedFromDouble(Stored(value));
}

Extended RandomDouble(std::mt19937_64& random, int lowestExponent, int exponents) {
    const std::uint64_t bits =
        (random() >> 12) | ((1023ULL + lowestExponent + random() % exponents) << 52);
    return ExtendedFromDouble(std::bit_cast<double>(bits));
}

// (n + 1/2) * 10^-decimals as a decimal text.
std::string TieText(std::uint64_t n, int decimals) {
    return test::WithPoint(DecimalText(n) + "5", decimals + 1);
}

// The widths and decimals the data rows print with, and a few beyond them.
constexpr int kDecimals[] = {0, 1, 2, 3, 4, 5, 8, 9};

TEST(AppendFixedFastPath, MatchesTheExactPathOnRandomValues) {
    std::mt19937_64 random(31415);
    const std::int64_t pow10[] = {1,      10,      100,      1000,      10000,
                                  100000, 1000000, 10000000, 100000000, 1000000000};
    for (int i = Checks(1'500'000); i > 0; --i) {
        Extended value;
        int decimals = kDecimals[random() % std::size(kDecimals)];
        switch (random() % 4) {
            case 0: {
                // Measured values as the data rows hold them: read, then stored into doubles.
                std::string text = RandomDigits(random, 1 + static_cast<int>(random() % 20));
                text = InsertAt(text, random() % text.size(), ".");
                value = ConvertRealExact(text);
                if (random() % 2 == 0) {
                    value = AsDouble(value);
                }
                break;
            }
            case 1:
                // Dyadic values k / 2^j: exact ties at the last decimal and at the 18th digit.
                value = Scaled(random() >> (random() % 64), -static_cast<int>(random() % 80));
                break;
            case 2:
                // Any normal double from 2^-80 to 2^70, or any normal extended value there.
                value = random() % 2 == 0 ? RandomDouble(random, -80, 150)
                                          : Scaled(random() | kIntegerBit,
                                                   static_cast<int>(random() % 150) - 143);
                break;
            default: {
                // Right next to a tie at the printed decimals: (n + 1/2) * 10^-d and its
                // neighbours, half of them below 10^-2 where fewer digits are computed.
                const std::uint64_t limit = random() % 2 == 0
                                                ? 100000000
                                                : std::max<std::int64_t>(10, pow10[decimals] / 100);
                value = Stepped(Read(TieText(random() % limit, decimals)),
                                static_cast<int>(random() % 5) - 2);
                break;
            }
        }
        if (random() % 3 == 0) {
            value = test::Negated(value);
        }
        ExpectSamePrinting(value, static_cast<int>(random() % 9), decimals);
    }
}

// p - 1, p, p + 1, p - 1/2 and p - 0.00005 for p = 10^k, as texts.
std::vector<std::string> NextToAPowerOfTen(int k) {
    unsigned __int128 p = 1;
    for (int i = 0; i < k; ++i) {
        p *= 10;
    }
    const std::string below = DecimalText(p - 1);
    return {below, DecimalText(p), DecimalText(p + 1), below + ".5", below + ".99995"};
}

TEST(AppendFixedFastPath, MatchesTheExactPathAtItsLimits) {
    std::vector<Extended> values = {
        Extended{},
        Extended{0, 0, true},
        test::kLargestExtended,
        test::kSmallestNormal,
        test::kSmallestSubnormal,
        ExtendedFromDouble(DBL_MAX),
        ExtendedFromDouble(DBL_MIN),
        ExtendedFromDouble(DBL_TRUE_MIN),
        ExtendedFromDouble(2.675),
        Read("0.05"),
        Read("0.5"),
        Read("0.25"),
        Read("0.125"),
        Read("2.675"),
        Read("999.96"),
        Read("9.9999"),
        Scaled(1, 63),
        Scaled(1, 64),
        Scaled(~0ULL >> 1, 0),
        Read("0.00001"),
        Read("0.000000001"),
        // Ties at the 18th significant digit: odd / 2^18 in [1, 10) has 19 digits ending in 5.
        Scaled(262145, -18),
        Scaled(2621439, -18),
        Scaled(786433, -18),
    };
    // Every power of ten from 10^-30 to 10^30 and its neighbours: the switch to exponent form
    // at 10^18 and the capped digit count below 10^-2.
    for (int e = -30; e <= 30; ++e) {
        for (const Extended& v :
             {Read(PowerText(1, e)), Read(PowerText(5, e)), Read(PowerText(5, e - 1))}) {
            values.push_back(v);
            values.push_back(Stepped(v, -1));
            values.push_back(Stepped(v, 1));
            values.push_back(AsDouble(v));
        }
    }
    // Integer parts on either side of every count of digits and of every bit length: the
    // printed length is worked out before the digits are written.
    for (int k = 0; k <= 19; ++k) {
        for (const std::string& text : NextToAPowerOfTen(k)) {
            values.push_back(Read(text));
        }
    }
    for (int j = 0; j <= 64; ++j) {
        const unsigned __int128 p = static_cast<unsigned __int128>(1) << j;
        for (unsigned __int128 v : {p - 1, p, p + 1}) {
            values.push_back(Read(DecimalText(v)));
        }
    }
    // Doubles at the ends of every binade around the range a double's digits are found in
    // 64-bit arithmetic, 2^-11 to 2^52, and their neighbours in double precision.
    for (int j = -20; j <= 60; ++j) {
        double p = std::ldexp(1.0, j);
        for (double v : {p, 1.5 * p}) {
            values.push_back(ExtendedFromDouble(v));
            values.push_back(ExtendedFromDouble(std::nextafter(v, 0.0)));
            values.push_back(ExtendedFromDouble(std::nextafter(v, HUGE_VAL)));
        }
    }
    // 10^18 - 1/2 and friends: values that round onto 10^18 at the 18th digit.
    for (int half = -128; half <= 128; ++half) {
        const std::uint64_t whole = 1'000'000'000'000'000'000ULL + (half - (half & 1)) / 2;
        values.push_back(Read(DecimalText(whole) + ((half & 1) != 0 ? ".5" : "")));
    }
    for (const Extended& value : values) {
        for (int decimals = 0; decimals <= 10; ++decimals) {
            for (int width : {0, 7}) {
                ExpectSamePrinting(value, width, decimals);
                ExpectSamePrinting(test::Negated(value), width, decimals);
            }
        }
    }
}

TEST(AppendFixedFastPath, MatchesTheExactPathOnLargeValues) {
    // From 10^17 up to 2^128 and beyond the values are integers (or, as extended values below
    // 2^63, may have a fraction), printed in full or in exponent form.
    std::mt19937_64 random(1729);
    for (int i = Checks(300'000); i > 0; --i) {
        Extended value;
        switch (random() % 4) {
            case 0:
                // Any double from 2^56 to 2^132.
                value = RandomDouble(random, 56, 77);
                break;
            case 1:
                // Any extended value from 2^56 to 2^132, with or without a fraction.
                value = Scaled(random() | kIntegerBit, static_cast<int>(random() % 77) + 56 - 63);
                break;
            case 2: {
                // Ties at the 18th digit: 19 and 20 digits ending in 5 and 50, and neighbours.
                const unsigned __int128 kept =
                    100000000000000000ULL + random() % 900000000000000000ULL;
                const unsigned __int128 n = random() % 2 == 0 ? kept * 10 + 5 : kept * 100 + 50;
                value = Read(DecimalText(n + random() % 3 - 1));
                break;
            }
            default: {
                // Just below and above powers of ten, where the 18 digits carry into one more.
                const Extended p = Read(PowerText(1, 17 + static_cast<int>(random() % 23)));
                value = Stepped(random() % 2 == 0 ? p : AsDouble(p),
                                static_cast<int>(random() % 9) - 4);
                break;
            }
        }
        if (random() % 3 == 0) {
            value = test::Negated(value);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSamePrinting(value, static_cast<int>(random() % 30),
                                                   static_cast<int>(random() % 6)));
    }
}

// The text of the decimal number (negative ? -1 : 1) * digits / 10^decimals.
std::string NumberText(std::uint64_t digits, int decimals, bool negative) {
    const std::string text = test::WithPoint(DecimalText(digits), decimals);
    return negative ? InsertAt(text, 0, "-") : text;
}

using DecimalPrinter = char* (*)(char*, std::uint64_t, int, bool, int);
constexpr DecimalPrinter kDecimalPrinters[] = {PrintDecimalWith<0>, PrintDecimalWith<1>,
                                               PrintDecimalWith<2>, PrintDecimalWith<3>,
                                               PrintDecimalWith<4>};

// Prints a decimal number straight from its digits; when the shortcut takes it, the text must
// be the exact printing of the extended value the number reads as, and of that value stored
// in a double. Returns whether the shortcut took it. The buffer is exactly the room promised,
// on the heap, so that a sanitizer build catches a write past it.
bool ExpectSameDecimalPrinting(std::uint64_t digits, int numberDecimals, bool negative, int width,
                               int decimals) {
    const auto room = static_cast<std::size_t>(kFixedRoom + width + decimals);
    std::unique_ptr<char[]> buffer(new char[room]);
    char* end = kDecimalPrinters[decimals](buffer.get(), digits, numberDecimals, negative, width);
    if (end == nullptr) {
        return false;
    }
    const std::string printed(buffer.get(), end);
    const std::string text = NumberText(digits, numberDecimals, negative);
    const Extended value = ConvertRealExact(text);
    std::string exact;
    AppendFixedExact(exact, value, width, decimals);
    EXPECT_EQ(printed, exact) << text << " as an extended value, %" << width << '.' << decimals
                              << 'f';
    std::string stored;
    AppendFixedExact(stored, AsDouble(value), width, decimals);
    EXPECT_EQ(printed, stored) << text << " stored in a double, %" << width << '.' << decimals
                               << 'f';
    return printed == exact && printed == stored;
}

std::uint64_t Power(int exponent) {
    std::uint64_t power = 1;
    for (int i = 0; i < exponent; ++i) {
        power *= 10;
    }
    return power;
}

TEST(PrintDecimalFastPath, TakesTheUsualNumbers) {
    // A shortcut that never answers would pass every comparison; the usual fields must take it.
    EXPECT_TRUE(ExpectSameDecimalPrinting(15, 1, false, 4, 3));        // 1.5
    EXPECT_TRUE(ExpectSameDecimalPrinting(12500, 3, false, 7, 4));     // 12.500
    EXPECT_TRUE(ExpectSameDecimalPrinting(123456789, 6, true, 2, 4));  // -123.456789
    EXPECT_TRUE(ExpectSameDecimalPrinting(0, 0, true, 2, 2));          // -0
}

TEST(PrintDecimalFastPath, LeavesWhatItCannotProveToTheExactPath) {
    // Ties at the printed decimals: the stored value decides, so the digits cannot.
    EXPECT_FALSE(ExpectSameDecimalPrinting(2675, 3, false, 4, 2));  // 2.675
    EXPECT_FALSE(ExpectSameDecimalPrinting(5, 1, true, 1, 0));      // -0.5
    // Too many digits, too large, or decimals beyond an exact power of ten.
    EXPECT_FALSE(ExpectSameDecimalPrinting(Power(15), 4, false, 7, 4));
    EXPECT_FALSE(ExpectSameDecimalPrinting(Power(14), 0, false, 7, 0));
    EXPECT_FALSE(ExpectSameDecimalPrinting(1, 28, false, 7, 3));
}

TEST(PrintDecimalFastPath, MatchesTheExactPathOnEverySmallNumber) {
    for (int numberDecimals = 0; numberDecimals <= 8; ++numberDecimals) {
        for (std::uint64_t digits = 0; digits <= 20000; ++digits) {
            for (int decimals = 0; decimals <= 4; ++decimals) {
                ExpectSameDecimalPrinting(digits, numberDecimals, digits % 3 == 0, 7, decimals);
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
}

TEST(PrintDecimalFastPath, MatchesTheExactPathOnRandomNumbers) {
    std::mt19937_64 random(1612);
    for (int i = Checks(2'000'000); i > 0 && !HasFailure(); --i) {
        const int decimals = static_cast<int>(random() % 5);
        const int numberDecimals = static_cast<int>(random() % 29);
        std::uint64_t digits = 0;
        switch (random() % 3) {
            case 0:
                // Any count of digits up to 19.
                digits = random() % Power(1 + static_cast<int>(random() % 19));
                break;
            case 1: {
                // On or right beside a tie at the printed decimals.
                const int drop = numberDecimals - decimals;
                if (drop <= 0 || drop > 18) {
                    digits = random() % Power(15);
                    break;
                }
                const std::uint64_t unit = Power(drop);
                digits = (random() % (Power(19) / unit)) * unit + unit / 2 +
                         static_cast<std::uint64_t>(static_cast<int>(random() % 3) - 1);
                break;
            }
            default:
                // On either side of the shortcut's limits: 10^14 units, 10^15 digits.
                digits = (random() % 2 == 0 ? Power(15) : Power(14 + decimals - numberDecimals)) +
                         static_cast<std::uint64_t>(static_cast<int>(random() % 64) - 32);
                break;
        }
        const int width = static_cast<int>(random() % 17);
        ExpectSameDecimalPrinting(digits, numberDecimals, random() % 2 == 0, width, decimals);
    }
}

}  // namespace
}  // namespace tolvex
