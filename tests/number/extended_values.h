#pragma once

// Extended values made, stepped and shown without long double, so that the tests of the number
// code run the same cases on every platform.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "decimal_texts.h"
#include "number/extended.h"
#include "number/reading.h"

namespace tolvex {

// How GoogleTest shows an Extended: its sign, significand and power of two, exactly.
inline std::string Describe(const Extended& value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s0x%016llXp%d", value.negative ? "-" : "",
                  static_cast<unsigned long long>(value.significand), LowBitExponent(value));
    return text;
}
inline void PrintTo(const Extended& value, std::ostream* out) {
    *out << Describe(value);
}

namespace test {

inline constexpr Extended kLargestExtended{~0ULL, kLargestBiasedExponent, false};
inline constexpr Extended kSmallestNormal{kIntegerBit, 1, false};
inline constexpr Extended kSmallestSubnormal{1, 0, false};

// A normal value by its bits: the significand, integer bit set, worth 2^topExponent at its top.
constexpr Extended Normal(std::uint64_t significand, int topExponent, bool negative = false) {
    return {significand, topExponent + kExtendedBias, negative};
}

// significand * 2^exponent, for a value the extended format holds exactly: the significand is
// moved up to its top bit, or kept below it where the value is subnormal.
inline Extended Scaled(std::uint64_t significand, int exponent, bool negative = false) {
    Extended value{0, 0, negative};
    if (significand == 0) {
        return value;
    }
    const int shift = __builtin_clzll(significand);
    int biased = exponent - shift + 63 + kExtendedBias;
    significand <<= shift;
    if (biased <= 0) {
        // Subnormal: the bits must not run off the bottom.
        const int down = 1 - biased;
        EXPECT_TRUE(down < 64 && (significand & ((1ULL << down) - 1)) == 0)
            << "not an extended value: " << significand << " * 2^" << exponent;
        significand = down < 64 ? significand >> down : 0;
        biased = 0;
    }
    EXPECT_LE(biased, kLargestBiasedExponent) << "beyond the extended range";
    value.significand = significand;
    value.biasedExponent = biased;
    return value;
}

inline Extended Negated(Extended value) {
    value.negative = !value.negative;
    return value;
}

// The neighbour one unit in the last place further from zero, across binades and from the
// subnormals into the normal values.
inline Extended Away(Extended value) {
    if (value.significand == ~0ULL) {
        value.significand = kIntegerBit;
        ++value.biasedExponent;
    } else if (++value.significand == kIntegerBit && value.biasedExponent == 0) {
        value.biasedExponent = 1;
    }
    return value;
}

// The neighbour one unit in the last place nearer to zero; zero stays.
inline Extended Toward(Extended value) {
    if (value.significand == kIntegerBit && value.biasedExponent > 1) {
        value.significand = ~0ULL;
        --value.biasedExponent;
    } else if (value.significand != 0) {
        if (--value.significand < kIntegerBit && value.biasedExponent == 1) {
            value.biasedExponent = 0;
        }
    }
    return value;
}

// `steps` neighbours away from zero, or nearer to it when negative.
inline Extended Stepped(Extended value, int steps) {
    for (; steps > 0; --steps) {
        value = Away(value);
    }
    for (; steps < 0; ++steps) {
        value = Toward(value);
    }
    return value;
}

// The extended value nearest a decimal text.
inline Extended Read(std::string_view text) {
    return ConvertRealExact(text);
}

// digit * 10^exponent as a plain decimal text.
inline std::string PowerText(int digit, int exponent) {
    const char first = static_cast<char>('0' + digit);
    if (exponent >= 0) {
        return first + std::string(static_cast<std::size_t>(exponent), '0');
    }
    return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + first;
}

inline std::string RandomDigits(std::mt19937_64& random, int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) {
        digits += static_cast<char>('0' + random() % 10);
    }
    return digits;
}

// The double a value rounds to in a double field; the value must fit one.
inline double Stored(const Extended& value) {
    double stored = 0;
    EXPECT_TRUE(RoundToDouble(value, stored)) << Describe(value) << " does not fit a double";
    return stored;
}

// Whether a double holds the value exactly.
inline bool HoldsADouble(const Extended& value) {
    double stored = 0;
    return RoundToDouble(value, stored) && ExtendedFromDouble(stored) == value;
}

inline std::string HexOf(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

}  // namespace test
}  // namespace tolvex
