#include "number/big_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "check_counts.h"

namespace tolvex {
namespace {

using u128 = unsigned __int128;

BigNumber FromU128(u128 value) {
    BigNumber number(static_cast<std::uint64_t>(value >> 64));
    number.ShiftLeft(64);
    number.MultiplyAdd(1, static_cast<std::uint64_t>(value));
    return number;
}

BigNumber PowerOfTen(int exponent) {
    BigNumber number(1);
    number.MultiplyByPowerOfTen(exponent);
    return number;
}

TEST(BigNumber, AgreesWithTheBuiltInIntegerBelow2To128) {
    std::mt19937_64 random(1);
    for (int i = Checks(200'000); i > 0; --i) {
        const u128 a =
            (static_cast<u128>(random() >> (random() % 64)) << 64 | random()) >> (random() % 128);
        const std::uint64_t factor = random() >> (random() % 64);
        const std::uint64_t addend = random() >> (random() % 64);
        const int shift = static_cast<int>(random() % 64);
        BigNumber number = FromU128(a);
        EXPECT_EQ(number.IsZero(), a == 0);
        int bits = 0;
        for (u128 rest = a; rest != 0; rest >>= 1) {
            ++bits;
        }
        EXPECT_EQ(number.BitLength(), bits);
        // a * factor + addend and a * 2^shift, where they still fit 128 bits.
        if (a <= (~static_cast<u128>(0) - addend) / (factor | 1)) {
            number.MultiplyAdd(factor, addend);
            ASSERT_EQ(Compare(number, FromU128(a * factor + addend)), 0);
        }
        if (a >> (127 - shift) == 0) {
            BigNumber shifted = FromU128(a);
            shifted.ShiftLeft(shift);
            ASSERT_EQ(Compare(shifted, FromU128(a << shift)), 0);
        }
        const u128 b = a + (random() % 3) - 1;
        ASSERT_EQ(Compare(FromU128(a), FromU128(b)), a < b ? -1 : a > b ? 1 : 0);
    }
}

TEST(BigNumber, ReadsDigitsAsPowersOfTenScaleThem) {
    // 10^k read from its digits (19 at a time) and made by multiplying, for counts on either
    // side of every multiple of 19 and of 27 (the fives are multiplied 27 at a time).
    for (int k = 0; k <= 400; ++k) {
        BigNumber read;
        read.AppendDigits(std::string("1").append(static_cast<std::size_t>(k), '0'));
        ASSERT_EQ(Compare(read, PowerOfTen(k)), 0) << k;
    }
    BigNumber read;
    read.AppendDigits(std::string("1").append(16500, '0'));
    EXPECT_EQ(Compare(read, PowerOfTen(16500)), 0);
    BigNumber digits;
    digits.AppendDigits("00012345678901234567890123456789");
    EXPECT_EQ(
        Compare(digits, FromU128(static_cast<u128>(1234567890123ULL) * 10'000'000'000'000'000ULL +
                                 4567890123456789ULL)),
        0);
}

TEST(BigNumber, DividesWithAQuotientOf64Bits) {
    // n = d * q + r with r < d: the quotient is q and n becomes r, for divisors of one limb to
    // thousands of bits.
    std::mt19937_64 random(2);
    for (int i = Checks(20'000); i > 0; --i) {
        BigNumber divisor(random() | 1);
        for (int limbs = static_cast<int>(random() % 40); limbs > 0; --limbs) {
            divisor.MultiplyAdd(random() | 1, random());
        }
        const std::uint64_t quotient = random() >> (random() % 64);
        const std::uint64_t rest = divisor.BitLength() > 64 ? random() : 0;
        BigNumber number = divisor;
        number.MultiplyAdd(quotient, rest);
        ASSERT_EQ(number.DivideWithSmallQuotient(divisor), quotient);
        ASSERT_EQ(Compare(number, BigNumber(rest)), 0);
    }
    // The largest remainder, d - 1, where an estimate of the quotient from the top bits falls
    // furthest short: n = (e + 1) * q + e for e of every size, its top limb full or nearly
    // empty, and quotients of every size up to 2^64 - 2.
    for (int i = Checks(20'000); i > 0; --i) {
        BigNumber e(random() >> (random() % 64));
        for (int limbs = static_cast<int>(random() % 12); limbs > 0; --limbs) {
            e.ShiftLeft(64);
            e.MultiplyAdd(1, random() >> (random() % 4 == 0 ? 60 : 0));
        }
        e.ShiftLeft(static_cast<int>(random() % 64));
        const std::uint64_t quotient =
            std::min<std::uint64_t>(random() >> (random() % 64), ~0ULL - 1);
        BigNumber divisor = e;
        divisor.MultiplyAdd(1, 1);
        BigNumber number = e;
        number.MultiplyAdd(quotient + 1, quotient);
        ASSERT_EQ(number.DivideWithSmallQuotient(divisor), quotient);
        ASSERT_EQ(Compare(number, e), 0);
    }
    // The largest quotient, and a remainder of a whole limb.
    BigNumber divisor = PowerOfTen(300);
    BigNumber number = divisor;
    number.MultiplyAdd(~0ULL, 0);
    BigNumber almost = PowerOfTen(300);
    almost.MultiplyAdd(1, ~0ULL);
    EXPECT_EQ(number.DivideWithSmallQuotient(divisor), ~0ULL);
    EXPECT_TRUE(number.IsZero());
    EXPECT_EQ(almost.DivideWithSmallQuotient(divisor), 1u);
    EXPECT_EQ(Compare(almost, BigNumber(~0ULL)), 0);
}

}  // namespace
}  // namespace tolvex
