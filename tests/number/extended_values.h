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

inline std::string DecimalText(unsigned __int128 n) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
        n /= 10;
    } while (n != 0);
    return digits;
}

// digits / 10^decimals as a plain decimal text, with at least one digit before the point. Built
// by appending: GCC 12 takes std::string::insert here for an overlapping copy and warns.
inline std::string WithPoint(const std::string& digits, int decimals) {
    if (decimals <= 0) {
        return digits;
    }
    const auto count = static_cast<std::size_t>(decimals);
    std::string text;
    if (digits.size() <= count) {
        text.append("0.").append(count - digits.size(), '0').append(digits);
    } else {
        text.append(digits, 0, digits.size() - count)
            .append(".")
            .append(digits, digits.size() - count);
    }
    return text;
}

// `text` with `insert` put in at `at`; built by appending, which GCC 12 does not misread as an
// overlapping copy the way it does std::string::insert.
inline std::string InsertAt(const std::string& text, std::size_t at, const std::string& insert) {
    std::string result;
    result.append(text, 0, at);
    result += insert;
    result.append(text, at, std::string::npos);
    return result;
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

// The exact decimal text of a value, its point left out when it is an integer: the significand
// times 2^k for k >= 0, or times 5^-k with the point -k places from the right, worked out in
// base 10^9 limbs, the lowest first.
inline std::string ExactDecimal(const Extended& value) {
    constexpr std::uint32_t kBase = 1'000'000'000;
    std::vector<std::uint32_t> limbs;
    for (std::uint64_t s = value.significand; s != 0; s /= kBase) {
        limbs.push_back(static_cast<std::uint32_t>(s % kBase));
    }
    auto multiply = [&](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product % kBase);
            carry = product / kBase;
        }
        for (; carry != 0; carry /= kBase) {
            limbs.push_back(static_cast<std::uint32_t>(carry % kBase));
        }
    };
    const int exponent = LowBitExponent(value);
    const int factor = exponent >= 0 ? 2 : 5;
    // 2^29 and 5^13 both fit 32 bits, and times 10^9 fit 64.
    const int perStep = exponent >= 0 ? 29 : 13;
    for (int left = exponent >= 0 ? exponent : -exponent; left > 0; left -= perStep) {
        std::uint32_t power = 1;
        for (int i = 0; i < std::min(left, perStep); ++i) {
            power *= static_cast<std::uint32_t>(factor);
        }
        multiply(power);
    }
    std::string digits = limbs.empty() ? "0" : std::to_string(limbs.back());
    for (std::size_t i = limbs.size(); i-- > 1;) {
        char part[16];
        std::snprintf(part, sizeof part, "%09u", limbs[i - 1]);
        digits += part;
    }
    if (exponent < 0) {
        digits = WithPoint(digits, -exponent);
        digits.erase(digits.find_last_not_of('0') + 1);
        if (digits.back() == '.') {
            digits.pop_back();
        }
    }
    return value.negative ? std::string("-").append(digits) : digits;
}

}  // namespace test
}  // namespace tolvex
