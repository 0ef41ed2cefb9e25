#pragma once

// Decimal texts of exact values and of numbers next to rounding boundaries, for the tests of the
// number code and the fuzz targets alike: plain C++, no test framework.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "number/extended.h"

namespace tolvex {
namespace test {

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

// The exact decimal text of n * 2^exponent, its point left out when it is an integer: n times
// 2^k for k >= 0, or times 5^-k with the point -k places from the right, worked out in base 10^9
// limbs, the lowest first.
inline std::string ExactDecimalOf(unsigned __int128 n, int exponent, bool negative) {
    constexpr std::uint32_t kBase = 1'000'000'000;
    std::vector<std::uint32_t> limbs;
    for (; n != 0; n /= kBase) {
        limbs.push_back(static_cast<std::uint32_t>(n % kBase));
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
    return negative ? std::string("-").append(digits) : digits;
}

// The exact decimal text of a value, its point left out when it is an integer.
inline std::string ExactDecimal(const Extended& value) {
    return ExactDecimalOf(value.significand, LowBitExponent(value), value.negative);
}

// The exact decimal text of the point halfway between the extended values significand * 2^k and
// (significand + 1) * 2^k, (2 * significand + 1) * 2^(k-1): the rounding boundary between them.
inline std::string HalfwayText(std::uint64_t significand, int k, bool negative = false) {
    return ExactDecimalOf((static_cast<unsigned __int128>(significand) << 1) | 1, k - 1, negative);
}

// The text one unit in its last place below `text` (a plain positive decimal number, not 0),
// so that nines put after it come as close to `text` from below as their count makes them.
inline std::string OneLessInTheLastPlace(std::string text) {
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] == '.') {
            continue;
        }
        if (text[i] != '0') {
            --text[i];
            break;
        }
        text[i] = '9';
    }
    return text;
}

// A number next to the rounding boundary whose exact text is `boundary`, written with `length`
// characters or more: the boundary itself, zeros after it (side 0); a hair above it, zeros then a
// 1 (side 1); or a hair below it, one less in its last place and nines after that (side -1).
// Only the digits far down tell the three apart, as many as `length` makes them.
inline std::string NextToBoundary(std::string boundary, int side, std::size_t length) {
    if (boundary.find('.') == std::string::npos) {
        boundary += '.';
    }
    if (side < 0) {
        boundary = OneLessInTheLastPlace(boundary);
    }
    const char fill = side < 0 ? '9' : '0';
    if (boundary.size() + 1 < length) {
        boundary.append(length - boundary.size() - 1, fill);
    }
    boundary += side < 0 ? '9' : side > 0 ? '1' : '0';
    return boundary;
}

// The length of a long number text to try: mostly 20 to 80 characters, now and then hundreds,
// and rarely thousands, up to the 11,520 significant digits beyond which the exact conversion
// looks no further.
inline std::size_t LongTextLength(std::mt19937_64& random) {
    switch (random() % 16) {
        case 0:
            return 80 + random() % 1000;
        case 1:
            return random() % 8 == 0 ? 11'400 + random() % 240 : 1'000 + random() % 10'520;
        default:
            return 20 + random() % 61;
    }
}

}  // namespace test
}  // namespace tolvex
