#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "digit_tables.h"

// Writing a rounded number, held as an integer count of units of its last printed decimal, into
// a caller's buffer: the digits, the point, the sign and the padding. Every writer here stores
// whole words and may write a little past its own bytes, within the room the caller promises
// (kFixedRoom + width + decimals, at least 40 bytes); what lies past the returned end means
// nothing.

namespace tolvex {

// The digit words are laid out with the first byte the lowest of the word.
static_assert(std::endian::native == std::endian::little,
              "the digit writers store words whose lowest byte comes first in memory");

// Spaces before a text of `length` bytes so that text and spaces fill `width`; returns where the
// text starts. Sixteen spaces are always stored and partly covered by the text: the usual few
// spaces cost one store, and every caller's room takes it.
inline __attribute__((always_inline)) char* PadLeft(char* at, int length, int width) {
    std::memcpy(at, "                ", 16);
    const int padding = std::max(width - length, 0);
    if (padding > 16) {
        std::memset(at, ' ', static_cast<std::size_t>(padding));
    }
    return at + padding;
}

// Copies `text` to `at`, padded on the left to `width`; returns the end.
inline char* CopyPadded(char* at, const char* text, std::size_t length, int width) {
    at = PadLeft(at, static_cast<int>(length), width);
    std::memcpy(at, text, length);
    return at + length;
}

// Writes (units * 10^zeros) * 10^-decimals, with at least one integer digit, so that it ends
// at `end`; returns where the text starts.
inline char* PrintUnits(char* end, std::uint64_t units, int zeros, int decimals) {
    char* p = end;
    if (zeros == 0) {
        // The usual case: the decimals, then the integer digits two at a time.
        for (int i = 0; i < decimals; ++i) {
            *--p = static_cast<char>('0' + units % 10);
            units /= 10;
        }
        if (decimals > 0) {
            *--p = '.';
        }
        while (units >= 100) {
            std::size_t pair = static_cast<std::size_t>(units % 100) * 2;
            units /= 100;
            *--p = kDigitPairs[pair + 1];
            *--p = kDigitPairs[pair];
        }
        if (units >= 10) {
            *--p = kDigitPairs[units * 2 + 1];
            *--p = kDigitPairs[units * 2];
        } else {
            *--p = static_cast<char>('0' + units);
        }
        return p;
    }
    auto nextDigit = [&] {
        if (zeros > 0) {
            --zeros;
            return '0';
        }
        char digit = static_cast<char>('0' + units % 10);
        units /= 10;
        return digit;
    };
    for (int i = 0; i < decimals; ++i) {
        *--p = nextDigit();
    }
    if (decimals > 0) {
        *--p = '.';
    }
    do {
        *--p = nextDigit();
    } while (units != 0 || zeros > 0);
    return p;
}

// Writes units * 10^-kDecimals at `at`, with at least one integer digit, a "-" when `negative`
// and padded on the left to `width`; returns the end. The text is laid out forward once its
// length is known, so each byte is written once, straight into the caller's buffer.
template <int kDecimals>
char* WriteLongUnits(char* at, std::uint64_t units, bool negative, int width) {
    constexpr std::uint64_t kScale = kPowersOfTen[kDecimals];
    std::uint64_t integer = units / kScale;
    auto fraction = static_cast<std::uint32_t>(units % kScale);
    const int length =
        (negative ? 1 : 0) + DigitCount(integer) + (kDecimals > 0 ? kDecimals + 1 : 0);
    char* end = PadLeft(at, length, width) + length;
    char* p = end;
    for (int i = 0; i < kDecimals / 2; ++i) {
        p -= 2;
        std::memcpy(p, kDigitPairs + (fraction % 100) * 2, 2);
        fraction /= 100;
    }
    if constexpr (kDecimals % 2 != 0) {
        *--p = static_cast<char>('0' + fraction);
    }
    if constexpr (kDecimals > 0) {
        *--p = '.';
    }
    while (integer >= 100) {
        p -= 2;
        std::memcpy(p, kDigitPairs + (integer % 100) * 2, 2);
        integer /= 100;
    }
    if (integer >= 10) {
        p -= 2;
        std::memcpy(p, kDigitPairs + integer * 2, 2);
    } else {
        *--p = static_cast<char>('0' + integer);
    }
    if (negative) {
        *--p = '-';
    }
    return end;
}

// The eight digits of x < 10^8 as ASCII, the most significant first in memory (the lowest
// byte of a little-endian word). The two halves of four digits go into 32-bit lanes, which are
// split into 16-bit lanes of two digits and those into bytes of one, each division by 100 or 10
// a multiplication: x * 10486 >> 20 is x / 100 below 10^4, and x * 103 >> 10 is x / 10 below
// 100 (both checked for every x below). No lane grows into its neighbour: 9,999 * 10,486 < 2^27
// and 99 * 103 < 2^14.
constexpr bool DivisionsByMultiplicationHold() {
    for (std::uint64_t x = 0; x < 10000; ++x) {
        if (((x * 10486) >> 20) != x / 100 || (x < 100 && ((x * 103) >> 10) != x / 10)) {
            return false;
        }
    }
    return true;
}
static_assert(DivisionsByMultiplicationHold());

inline std::uint64_t EightDigitBytes(std::uint32_t x) {
    std::uint64_t v = (x / 10000) | (static_cast<std::uint64_t>(x % 10000) << 32);
    std::uint64_t hundreds = ((v * 10486) >> 20) & 0x0000007F0000007FULL;
    v = hundreds | ((v - hundreds * 100) << 16);
    std::uint64_t tens = ((v * 103) >> 10) & 0x000F000F000F000FULL;
    v = tens | ((v - tens * 10) << 8);
    return v | 0x3030303030303030ULL;
}

// The first stores of WriteUnits: the padding, then the sign where the number
// starts, written whether it stays or not. Returns where the integer digits go.
template <int kDecimals>
inline __attribute__((always_inline)) char* PadForUnits(char* at, int integerDigits, bool negative,
                                                        int width) {
    const int length = (negative ? 1 : 0) + integerDigits + (kDecimals > 0 ? kDecimals + 1 : 0);
    char* p = PadLeft(at, length, width);
    *p = '-';
    return p + (negative ? 1 : 0);
}

// The last stores of WriteUnits: the point and the last kDecimals digits, which sit at the top
// of `lastEightDigits`. Returns the end of the number.
template <int kDecimals>
inline __attribute__((always_inline)) char* WriteDecimals(char* p, std::uint64_t lastEightDigits) {
    if constexpr (kDecimals > 0) {
        const std::uint64_t fraction = '.' | ((lastEightDigits >> (8 * (8 - kDecimals))) << 8);
        std::memcpy(p, &fraction, 8);
        p += kDecimals + 1;
    }
    return p;
}

// WriteLongUnits for the usual units below 10^16 and widths of at most 16, without a branch on
// the digits and without reading back what was just stored: the digits are made in registers,
// the leading zeros are shifted out, and fixed-size stores put the padding, the sign, the
// integer digits and the decimals in place. Each store may reach past its own bytes, but never
// beyond 32 bytes from `at`, within the caller's room (kFixedRoom and more), and what it wrote
// there is covered by the rest of the text or lies beyond its end. Units below 10^8, the most
// common, take one register of eight digits, the others two.
template <int kDecimals>
inline __attribute__((always_inline)) char* WriteUnits(char* at, std::uint64_t units, bool negative,
                                                       int width) {
    if (units >= kPowersOfTen[16] || width > 16) {
        return WriteLongUnits<kDecimals>(at, units, negative, width);
    }
    const int integerDigits = std::max(DigitCount(units), kDecimals + 1) - kDecimals;
    char* p = PadForUnits<kDecimals>(at, integerDigits, negative, width);
    // The digits in memory order, the first byte lowest; the integer digits start after the
    // leading zeros.
    if (units < kPowersOfTen[8]) {
        const std::uint64_t digits = EightDigitBytes(static_cast<std::uint32_t>(units));
        const std::uint64_t integer = digits >> (8 * (8 - kDecimals - integerDigits));
        std::memcpy(p, &integer, 8);
        return WriteDecimals<kDecimals>(p + integerDigits, digits);
    }
    const std::uint64_t high = EightDigitBytes(static_cast<std::uint32_t>(units / 100000000));
    const std::uint64_t low = EightDigitBytes(static_cast<std::uint32_t>(units % 100000000));
    const unsigned __int128 all = high | (static_cast<unsigned __int128>(low) << 64);
    const unsigned __int128 integer = all >> (8 * (16 - kDecimals - integerDigits));
    std::memcpy(p, &integer, 16);
    return WriteDecimals<kDecimals>(p + integerDigits, low);
}

}  // namespace tolvex
