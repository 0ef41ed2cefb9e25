#include "number/decimal_to_binary.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "check_counts.h"
#include "extended_values.h"
#include "number/big_number.h"
#include "number/reading.h"

namespace tolvex {
namespace {

using test::Normal;

// The parts of a plain decimal number text.
DecimalParts Parts(std::string_view text) {
    DecimalParts parts;
    parts.negative = !text.empty() && text.front() == '-';
    text.remove_prefix(parts.negative ? 1 : 0);
    const std::size_t point = text.find('.');
    parts.integer = text.substr(0, point);
    parts.fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
    return parts;
}

Extended Exactly(std::string_view text) {
    Extended value;
    EXPECT_TRUE(DecimalToExtended(Parts(text), value)) << text;
    return value;
}

TEST(DecimalToExtended, RoundsToTheNearestWithTiesToEven) {
    const struct {
        std::string text;
        Extended expected;
    } cases[] = {
        {"1", Normal(kIntegerBit, 0)},
        {"0.1", Normal(0xCCCCCCCCCCCCCCCDULL, -4)},
        {"-2.675", Normal(0xAB33333333333333ULL, 1, true)},
        {"12.34565", Normal(0xC587C84B5DCC63F1ULL, 3)},
        {"000.450", Normal(0xE666666666666666ULL, -2)},
        {"123456789012345678901234567890", Normal(0xC77487FB61B9F077ULL, 96)},
        // 2^64 + 1 and 2^65 + 1 are ties and go to the even neighbour, 2^64 + 3 goes up.
        {"18446744073709551617", Normal(kIntegerBit, 64)},
        {"18446744073709551619", Normal(kIntegerBit | 2, 64)},
        {"36893488147419103233", Normal(kIntegerBit, 65)},
        // Just below 2^64: all 64 bits, then a tie with the next binade.
        {"18446744073709551615", Normal(~0ULL, 63)},
        {"18446744073709551615.5", Normal(kIntegerBit, 64)},
        {"18446744073709551615.4999999999999999999999", Normal(~0ULL, 63)},
        // Zeros keep their sign.
        {"0", Extended{}},
        {"-0.000", Extended{0, 0, true}},
        {"-.0", Extended{0, 0, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Exactly(c.text), c.expected) << c.text;
    }
}

TEST(DecimalToExtended, KeepsTheSubnormalsAndOverflowsBeyondTheLargest) {
    const std::string zeros4950(4950, '0');
    // 10^-4951 lies below half the smallest subnormal (about 1.82 * 10^-4951); 2 * 10^-4951 and
    // 5.5 * 10^-4951 round to one and two units of 2^-16445.
    EXPECT_EQ(Exactly("0." + zeros4950 + "1"), Extended{});
    EXPECT_EQ(Exactly("-0." + zeros4950 + "2"), (Extended{1, 0, true}));
    EXPECT_EQ(Exactly("0." + zeros4950 + "55"), (Extended{2, 0, false}));
    EXPECT_EQ(Exactly(std::string("0.").append(20000, '0') + "1"), Extended{});
    // The smallest normal value, 2^-16382 = 3.36210314311209350626...e-4932, and the largest
    // subnormal, 3.36210314311209350590...e-4932.
    const std::string zeros4931(4931, '0');
    EXPECT_EQ(Exactly("0." + zeros4931 + "33621031431120935063"), test::kSmallestNormal);
    EXPECT_EQ(Exactly("0." + zeros4931 + "33621031431120935059"),
              (Extended{kIntegerBit - 1, 0, false}));
    // The largest value and 10^4932 fit; 1.19 * 10^4932 and 10^4933 do not.
    EXPECT_EQ(Exactly(test::ExactDecimal(test::kLargestExtended)), test::kLargestExtended);
    EXPECT_EQ(Exactly(std::string("1").append(4932, '0')), Normal(0xD72CB2A95C7EF6CDULL, 16383));
    Extended value;
    EXPECT_FALSE(DecimalToExtended(Parts(std::string("-119").append(4930, '0')), value));
    EXPECT_FALSE(DecimalToExtended(Parts(std::string("1").append(4933, '0').append(".5")), value));
}

TEST(DecimalToExtended, CountsDigitsBeyondThoseThatMatterOnlyAsNonZero) {
    // 1 + 2^-64, a tie that goes to the even 1, rounds up with any nonzero digit after it,
    // however far after.
    const std::string onePlusHalfUnit =
        "1.0000000000000000000542101086242752217003726400434970855712890625";
    EXPECT_EQ(Exactly(onePlusHalfUnit), Normal(kIntegerBit, 0));
    for (std::size_t zeros : {10, 11'500, 11'600, 100'000}) {
        EXPECT_EQ(Exactly(onePlusHalfUnit + std::string(zeros, '0') + "1"),
                  Normal(kIntegerBit | 1, 0))
            << zeros;
        EXPECT_EQ(Exactly(onePlusHalfUnit + std::string(zeros, '0')), Normal(kIntegerBit, 0));
    }
}

TEST(ScaledDigitsToExtended, AgreesWithTheExactConversion) {
    std::mt19937_64 random(3);
    for (int i = Checks(1'000'000); i > 0; --i) {
        const std::uint64_t w = random() >> (random() % 64);
        const int exponent = static_cast<int>(random() % 55) - 27;
        const bool negative = random() % 2 == 0;
        Extended value;
        ASSERT_TRUE(ScaledDigitsToExtended(w, exponent, negative, value)) << w << "e" << exponent;
        std::string digits = test::DecimalText(w);
        const std::string text = exponent >= 0
                                     ? digits.append(static_cast<std::size_t>(exponent), '0')
                                     : test::WithPoint(digits, -exponent);
        const Extended exact = Exactly(negative ? std::string("-").append(text) : text);
        ASSERT_EQ(value, exact) << w << "e" << exponent;
        ASSERT_EQ(ScaledDigitsValue(w, exponent, negative), exact) << w << "e" << exponent;
        if (i % 16 == 0) {
            // The way the digits would go were the shortcut ever to leave them.
            ASSERT_EQ(ExactScaledDigits(w, exponent, negative), exact) << w << "e" << exponent;
        }
    }
}

TEST(ScaledDigitsToExtended, DecidesExactQuotientsAndTheNearTiesOf10To27) {
    Extended value;
    // Quotients that an extended value holds exactly: w / 10^q = (w / 5^q) / 2^q.
    ASSERT_TRUE(ScaledDigitsToExtended(125, -1, false, value));
    EXPECT_EQ(value, Normal(0xC800000000000000ULL, 3));  // 12.5
    ASSERT_TRUE(ScaledDigitsToExtended(7450580596923828125ULL, -27, true, value));
    EXPECT_EQ(value, Normal(kIntegerBit, -27, true));  // 5^27 / 10^27
    ASSERT_TRUE(ScaledDigitsToExtended(9805417474004246975ULL, -2, false, value));
    EXPECT_EQ(value, Normal(0xAE2DE04F0FE972E0ULL, 56));
    // The only divisions that could be left undecided: by 10^27, with a remainder j / 5^27
    // within 2^-63 of the half, j = (5^27 +- 1) / 2. Only these five w below 2^64 have such a
    // remainder, and for each the truncated product still lands clear of the half.
    const struct {
        std::uint64_t w;
        Extended expected;
    } nearTies[] = {
        {3355332141614529191ULL, Normal(0xE693A0952A7ADB5AULL, -29)},
        {6710664283229058382ULL, Normal(0xE693A0952A7ADB5AULL, -28)},
        {13421328566458116764ULL, Normal(0xE693A0952A7ADB5AULL, -27)},
        {8930413224313367611ULL, Normal(0x996C5F6AD58524A6ULL, -27)},
        {17860826448626735222ULL, Normal(0x996C5F6AD58524A6ULL, -26)},
    };
    for (const auto& c : nearTies) {
        ASSERT_TRUE(ScaledDigitsToExtended(c.w, -27, false, value)) << c.w;
        EXPECT_EQ(value, c.expected) << c.w;
        EXPECT_EQ(Exactly(test::WithPoint(test::DecimalText(c.w), 27)), c.expected) << c.w;
    }
}

// The double a double field holds for w / 10^q, the slow way: the exact extended value rounded.
double StoredExactly(std::uint64_t w, int q, bool negative) {
    double stored = 0;
    EXPECT_TRUE(RoundToDouble(ExactScaledDigits(w, -q, negative), stored));
    return stored;
}

TEST(ScaledDigitsToDouble, RoundsToExtendedThenToDouble) {
    std::mt19937_64 random(4);
    int decided = 0;
    int nearTies = 0;
    const int count = Checks(1'000'000);
    for (int i = 0; i < count; ++i) {
        const std::uint64_t w = random() >> (random() % 64);
        const int q = static_cast<int>(random() % 28);
        const bool negative = random() % 2 == 0;
        const double expected = StoredExactly(w, q, negative);
        double stored = 0;
        if (ScaledDigitsToDouble(w, q, negative, stored)) {
            ++decided;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(stored), std::bit_cast<std::uint64_t>(expected))
                << w << "e-" << q;
        }
        // Values whose extended significand lies within 16 units of a double's half unit, where
        // the two roundings can part: the 11 bits below the double's last.
        const Extended value = ExactScaledDigits(w, -q, negative);
        if (((value.significand & 0x7FF) - 0x3F0) < 0x20) {
            ++nearTies;
        }
    }
    // A shortcut that never answered would pass the comparisons: it leaves 4 in 2,048.
    EXPECT_GT(decided, count / 100 * 99);
    EXPECT_GT(nearTies, 0);
}

TEST(ScaledDigitsToDouble, RoundsTiesOfTheDoubleToEvenAfterTheExtendedRounding) {
    // 2^53 + 1 lies halfway between two doubles: to even, 2^53, however it is written; 2^53 + 3
    // goes up to the even 2^53 + 4. 2^53 + 1.001 rounds to an extended value just above the
    // tie, and on up. 2^64 - 1 is an extended value, a tie for the doubles: 2^64.
    const struct {
        std::uint64_t w;
        int q;
        double expected;
    } cases[] = {
        {9007199254740993ULL, 0, 9007199254740992.0},
        {9007199254740995ULL, 0, 9007199254740996.0},
        {9007199254740993000ULL, 3, 9007199254740992.0},
        {9007199254740993001ULL, 3, 9007199254740994.0},
        {125, 1, 12.5},
        {0, 5, 0.0},
        {1, 27, 1e-27},
        {18446744073709551615ULL, 0, 18446744073709551616.0},
    };
    for (const auto& c : cases) {
        for (const bool negative : {false, true}) {
            double stored = 0;
            const double expected = negative ? -c.expected : c.expected;
            if (ScaledDigitsToDouble(c.w, c.q, negative, stored)) {
                EXPECT_EQ(std::bit_cast<std::uint64_t>(stored),
                          std::bit_cast<std::uint64_t>(expected))
                    << c.w << "e-" << c.q;
            }
            EXPECT_EQ(std::bit_cast<std::uint64_t>(StoredExactly(c.w, c.q, negative)),
                      std::bit_cast<std::uint64_t>(expected))
                << c.w << "e-" << c.q;
        }
    }
}

TEST(FindLeadingDigits, TakesTheFirst19SignificantDigits) {
    const struct {
        std::string text;
        std::uint64_t w;
        int exponent;
        bool more;
    } cases[] = {
        {"12.5", 125, -1, false},
        {"-000.00012", 12, -5, false},
        {"1234567890123456789", 1234567890123456789ULL, 0, false},
        {"12345678901234567890", 1234567890123456789ULL, 1, false},
        {"12345678901234567891", 1234567890123456789ULL, 1, true},
        {"123456789.01234567890000", 1234567890123456789ULL, -10, false},
        {"123456789.01234567890001", 1234567890123456789ULL, -10, true},
        {std::string("0.000").append(30, '9'), 9999999999999999999ULL, -22, true},
        {std::string("1").append(5000, '0') + ".5", 1000000000000000000ULL, 4982, true},
    };
    for (const auto& c : cases) {
        LeadingDigits leading;
        const std::string shown = c.text.substr(0, 40);
        ASSERT_TRUE(FindLeadingDigits(Parts(c.text), leading)) << shown;
        EXPECT_EQ(leading.w, c.w) << shown;
        EXPECT_EQ(leading.exponent, c.exponent) << shown;
        EXPECT_EQ(leading.more, c.more) << shown;
    }
    LeadingDigits leading;
    EXPECT_FALSE(FindLeadingDigits(Parts("-000.000"), leading));
}

using u128 = unsigned __int128;

// The text of w * 10^exponent, signed.
std::string ScaledText(u128 w, int exponent, bool negative) {
    std::string digits = test::DecimalText(w);
    const std::string text = exponent >= 0 ? digits.append(static_cast<std::size_t>(exponent), '0')
                                           : test::WithPoint(digits, -exponent);
    return negative ? std::string("-").append(text) : text;
}

void ExpectWideAgreesWithTheExactConversion(u128 w, int exponent, bool negative) {
    const std::string text = ScaledText(w, exponent, negative);
    ASSERT_EQ(WideScaledDigitsToExtended(w, exponent, negative), Exactly(text)) << text;
}

TEST(WideScaledDigitsToExtended, AgreesWithTheExactConversion) {
    std::mt19937_64 random(38);
    for (int i = Checks(300'000); i > 0 && !HasFailure(); --i) {
        // Any w below 2^128, of any bit length, the 38 digits a long number gives mostly.
        u128 w = (static_cast<u128>(random()) << 64 | random()) >> (random() % 128);
        if (i % 2 == 0) {
            w = w %
                (static_cast<u128>(10'000'000'000'000'000'000ULL) * 10'000'000'000'000'000'000ULL);
        }
        const int exponent = static_cast<int>(random() % 55) - 27;
        ExpectWideAgreesWithTheExactConversion(w, exponent, random() % 2 == 0);
    }
}

TEST(WideScaledDigitsToExtended, RoundsTiesToEvenAndTheirNeighboursAway) {
    // w * 10^exponent exactly halfway between two extended values, (2m + 1) * 2^j with 2m + 1
    // of 65 bits: w = (2m + 1) * 2^s for a positive exponent of 0, or (2m + 1) * 5^q * 2^s for
    // 10^-q (5^q < 2^63 keeps it below 2^128 for q up to 27 with s = 0); then w - 1 and w + 1.
    std::mt19937_64 random(39);
    for (int i = Checks(100'000); i > 0 && !HasFailure(); --i) {
        const u128 odd = static_cast<u128>(random() | kIntegerBit) << 1 | 1;
        int exponent = 0;
        u128 w = odd << (random() % 63);
        if (random() % 2 == 0) {
            exponent = -static_cast<int>(random() % 28);
            w = odd * kPowersOfFive[-exponent];
        }
        const bool negative = random() % 2 == 0;
        ExpectWideAgreesWithTheExactConversion(w, exponent, negative);
        ExpectWideAgreesWithTheExactConversion(w - 1, exponent, negative);
        if (w + 1 != 0) {
            ExpectWideAgreesWithTheExactConversion(w + 1, exponent, negative);
        }
    }
    // The ends: the largest w, the powers of two around 2^64 and 2^127, the largest 38 digits.
    const u128 largest = ~static_cast<u128>(0);
    const u128 nines =
        static_cast<u128>(10'000'000'000'000'000'000ULL) * 10'000'000'000'000'000'000ULL - 1;
    for (u128 w : {largest, largest >> 1, (largest >> 1) + 1, static_cast<u128>(1) << 64,
                   (static_cast<u128>(1) << 64) - 1, (static_cast<u128>(1) << 64) + 1, nines,
                   static_cast<u128>(1), static_cast<u128>(0)}) {
        for (int exponent = -27; exponent <= 27; ++exponent) {
            ExpectWideAgreesWithTheExactConversion(w, exponent, false);
            ExpectWideAgreesWithTheExactConversion(w, exponent, true);
        }
    }
}

TEST(FindWideLeadingDigits, TakesUpTo38SignificantDigitsWithinTheExponentsItScales) {
    const u128 tenTo19 = 10'000'000'000'000'000'000ULL;
    const struct {
        std::string text;
        u128 w;
        int exponent;
        bool more;
    } cases[] = {
        {"12.5", 125, -1, false},
        {"-000.00012", 12, -5, false},
        {"12345678901234567890", tenTo19 + 2345678901234567890ULL, 0, false},
        {"1234567890123456789012345678901234567800",
         1234567890123456789ULL * tenTo19 + 123456789012345678ULL, 2, false},
        {"1234567890123456789012345678901234567801",
         1234567890123456789ULL * tenTo19 + 123456789012345678ULL, 2, true},
        // From 10^-27 up only as many digits as keep the exponent at -27 or above.
        {"123456789.0123456789012345678901234567890001",
         1234567890123456789ULL * static_cast<u128>(100'000'000'000'000'000ULL) +
             1234567890123456ULL,
         -27, true},
        {"0.0000000000000000000001234567890123456789", 123456, -27, true},
        {std::string("0.000").append(40, '9'),
         static_cast<u128>(999'999ULL) * 1'000'000'000'000'000'000ULL + 999999999999999999ULL, -27,
         true},
        // Up to 10^65, with its 38 digits scaled by 10^27.
        {std::string("1").append(64, '0'), static_cast<u128>(1000000000000000000ULL) * tenTo19, 27,
         false},
    };
    for (const auto& c : cases) {
        WideLeadingDigits leading;
        const std::string shown = c.text.substr(0, 50);
        ASSERT_TRUE(FindWideLeadingDigits(Parts(c.text), leading)) << shown;
        EXPECT_TRUE(leading.w == c.w) << shown << ": " << test::DecimalText(leading.w);
        EXPECT_EQ(leading.exponent, c.exponent) << shown;
        EXPECT_EQ(leading.more, c.more) << shown;
    }
    WideLeadingDigits leading;
    EXPECT_FALSE(FindWideLeadingDigits(Parts("-000.000"), leading));
    EXPECT_FALSE(FindWideLeadingDigits(Parts(std::string("1").append(65, '0')), leading));
    EXPECT_FALSE(
        FindWideLeadingDigits(Parts(std::string("0.").append(27, '0').append("1")), leading));
}

BigNumber PowerOfTen(int exponent) {
    BigNumber number(1);
    number.MultiplyByPowerOfTen(exponent);
    return number;
}

TEST(DecimalToExtended, RestsOnLimitsThatHold) {
    // Every boundary between extended values has at most as many significant digits as the
    // conversion keeps: 2^65 * 5^16446 < 10^kDigitsThatMatter, compared as
    // 2^65 * 10^16446 < 10^kDigitsThatMatter * 2^16446.
    BigNumber boundary = PowerOfTen(16446);
    boundary.ShiftLeft(65);
    BigNumber limit = PowerOfTen(static_cast<int>(kDigitsThatMatter));
    limit.ShiftLeft(16446);
    EXPECT_LT(Compare(boundary, limit), 0);
    // The first tie beyond the largest value, (2^65 - 1) * 2^16319, lies below
    // 10^kOverflowingPower.
    BigNumber beyond(~0ULL >> 1);
    beyond.MultiplyAdd(2, 1);
    beyond.ShiftLeft(16319);
    EXPECT_LT(Compare(beyond, PowerOfTen(kOverflowingPower)), 0);
    // Half the smallest subnormal, 2^-16446, lies above 10^kVanishingPower: 10^4951 > 2^16446.
    BigNumber half(1);
    half.ShiftLeft(16446);
    EXPECT_GT(Compare(PowerOfTen(-kVanishingPower), half), 0);
}

}  // namespace
}  // namespace tolvex
