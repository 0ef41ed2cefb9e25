#pragma once

#include <array>
#include <cstdint>

// 5^q and its reciprocal to 128 bits for the powers of ten the shortcuts divide by, 10^q =
// 5^q * 2^q for q from 0 to 27 (5^27 < 2^63): the tables that reading numbers shares between
// its extended and its double shortcut.

namespace tolvex {

inline constexpr int kMaxScaleExponent = 27;

inline constexpr std::array<std::uint64_t, kMaxScaleExponent + 1> kPowersOfFive = [] {
    std::array<std::uint64_t, kMaxScaleExponent + 1> powers{};
    powers[0] = 1;
    for (int q = 1; q <= kMaxScaleExponent; ++q) {
        powers[q] = powers[q - 1] * 5;  // 5^27 < 2^63
    }
    return powers;
}();

// R = floor(2^(128 + shift) / 5^q) with 2^shift <= 5^q < 2^(shift+1), so that 2^127 < R < 2^128:
// the reciprocal of 5^q to 128 significant bits, cut off below.
struct Reciprocal {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    int shift = 0;
};

constexpr Reciprocal ReciprocalOfPowerOfFive(int q) {
    const std::uint64_t divisor = kPowersOfFive[q];
    const int shift = 63 - __builtin_clzll(divisor);
    // Long division of a one followed by 128 + shift zeros, a bit at a time.
    unsigned __int128 quotient = 0;
    unsigned __int128 remainder = 0;
    for (int bit = 128 + shift; bit >= 0; --bit) {
        remainder = remainder * 2 + (bit == 128 + shift ? 1 : 0);
        quotient <<= 1;
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1;
        }
    }
    return {static_cast<std::uint64_t>(quotient >> 64), static_cast<std::uint64_t>(quotient),
            shift};
}

// For q = 0 the reciprocal would be 2^128; 2^128 - 1 falls short of it by less than one as the
// others do, so the bounds proved with them hold for it too.
inline constexpr std::array<Reciprocal, kMaxScaleExponent + 1> kReciprocals = [] {
    std::array<Reciprocal, kMaxScaleExponent + 1> reciprocals{};
    reciprocals[0] = {~0ULL, ~0ULL, 0};
    for (int q = 1; q <= kMaxScaleExponent; ++q) {
        reciprocals[q] = ReciprocalOfPowerOfFive(q);
    }
    return reciprocals;
}();
static_assert(kReciprocals[1].high == 0xCCCCCCCCCCCCCCCCULL &&
              kReciprocals[1].low == 0xCCCCCCCCCCCCCCCCULL && kReciprocals[1].shift == 2);

}  // namespace tolvex
