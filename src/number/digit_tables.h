#pragma once

#include <cstdint>

// The tables every number stage shares: powers of ten and the digits of the numbers below 100.

namespace tolvex {

// 10^0 to 10^19, every power of ten that a 64-bit integer holds.
inline constexpr std::uint64_t kPowersOfTen[] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};
inline constexpr int kMaxPowerOfTen = 19;

// "00" to "99": the digits of a number below 100, two bytes per entry.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The number of decimal digits of `value`, at least one, by the integer base-10 logarithm of
// Sean Eron Anderson's "Bit Twiddling Hacks".
//
// With b the bit length and t = floor(b * 1233 / 4096) (1233 / 4096 a little below log10(2)),
// 10^(t-1) <= 2^(b-1) <= value < 2^b <= 10^(t+1) for every b from 1 to 64 (checked below), so
// the value has t or t + 1 digits: t + 1 once it reaches 10^t. The comparison is added as a
// number, not taken as a branch: digit counts vary from one field to the next, and a
// mispredicted branch costs more than the whole count.
constexpr int DigitCount(std::uint64_t value) {
    const int bits = 64 - __builtin_clzll(value | 1);
    const int estimate = (bits * 1233) >> 12;
    const int count = estimate + static_cast<int>(value >= kPowersOfTen[estimate]);
    return count < 1 ? 1 : count;
}

namespace digit_tables_checks {

// The digit count of the smallest and the largest value of every bit length, against counting.
// That settles every value between them: were the smallest of t - 1 digits or the largest of
// t + 2, its count (t or t + 1) would be wrong, so all values of the length have t or t + 1
// digits, and the comparison with 10^t tells which.
constexpr int CountedDigits(std::uint64_t value) {
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}
constexpr bool DigitCountHoldsForEveryBitLength() {
    for (int bits = 1; bits <= 64; ++bits) {
        const std::uint64_t low = 1ULL << (bits - 1);
        const std::uint64_t high = low | (low - 1);
        if (DigitCount(low) != CountedDigits(low) || DigitCount(high) != CountedDigits(high)) {
            return false;
        }
    }
    // Every power of ten and its predecessor, where the count steps.
    for (int k = 1; k <= kMaxPowerOfTen; ++k) {
        if (DigitCount(kPowersOfTen[k]) != k + 1 || DigitCount(kPowersOfTen[k] - 1) != k) {
            return false;
        }
    }
    return DigitCount(0) == 1;
}
static_assert(DigitCountHoldsForEveryBitLength());

}  // namespace digit_tables_checks

}  // namespace tolvex
