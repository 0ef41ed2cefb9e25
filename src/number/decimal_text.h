#pragma once

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "decimal_to_binary.h"
#include "digit_tables.h"

// Reading a decimal number off the front of a text: an optional "-", a run of digits, and a "."
// with a second run, their digits gathered into one 64-bit integer, eight bytes at a time. Where
// such a number stands in a line, and what a text that goes on past it means, is for the caller
// to decide; reading.h converts what is read here. Inline, because the field scanners read every
// number of a data row through it.

namespace tolvex {

// The readers load eight or sixteen bytes as one word and take its lowest byte as the first.
static_assert(std::endian::native == std::endian::little,
              "the number readers load words whose lowest byte comes first in memory");

inline constexpr int kMaxShortDigits = 19;  // 10^19 - 1 < 2^64

// A decimal number read off the front of a text, as far as it keeps the plain form.
struct DecimalPrefix {
    DecimalParts parts;  // its sign and its two runs of digits, either of them empty
    const char* end =
        nullptr;               // the first byte not read: the text's end, or a byte not in the form
    std::uint64_t digits = 0;  // both runs as one integer, modulo 2^64
    int count = 0;             // the digits of both runs, leading zeros included
    int decimals = 0;          // the digits after the point

    // Whether it has 1 to 19 digits, so that its value is exactly (negative ? -1 : 1) * digits /
    // 10^decimals with at most 19 decimals, which the shortcuts of reading.h and printing.h take
    // as it is. Leading zeros count as digits, so a few long numbers with many of them are not
    // short although they could be; it keeps the digit loops free of a test per byte.
    bool IsShort() const { return count != 0 && count <= kMaxShortDigits; }
};

// Eight digits at once, in one 64-bit word (SWAR, "SIMD within a register"), as Johnny Lee's
// "Fast numeric string to int" reads them, in the form credited to aqrit in Daniel Lemire's
// fast_float library and explained in Lemire's "SWAR explained: parsing eight digits" (2022).
//
// The value of eight digit bytes already reduced to 0 to 9, the first byte (the lowest in
// memory, so the lowest in a little-endian load) the most significant digit: neighbouring
// digits are paired (10a + b), then pairs of pairs (100ab + cd), then the two halves
// (10^4 abcd + efgh). No lane overflows its width at any step, as each holds at most 9,999.
inline std::uint64_t EightDigitsValue(std::uint64_t digits) {
    digits = digits * 10 + (digits >> 8);
    constexpr std::uint64_t kLanes = 0x000000FF000000FF;
    constexpr std::uint64_t kHigh = 100 + (1000000ULL << 32);
    constexpr std::uint64_t kLow = 1 + (10000ULL << 32);
    return ((digits & kLanes) * kHigh + ((digits >> 16) & kLanes) * kLow) >> 32;
}

// Eight bytes XORed with "0" each: a digit byte (0x30 to 0x39) has become 0 to 9. Returns the
// bytes that were not digits, marked by their top bit: the "has a byte greater than n" test of
// Sean Eron Anderson's "Bit Twiddling Hacks", with n = 9 and each byte's top bit set aside before
// the addition. Any such byte keeps or gains its top bit: either it had it (128 and up), or its
// low seven bits are 10 or more and adding 0x76 reaches 0x80. That sum stays below 0x100, so no
// lane carries into the next.
inline std::uint64_t OtherBytes(std::uint64_t digits) {
    return (digits | ((digits & 0x7F7F7F7F7F7F7F7FULL) + 0x7676767676767676ULL)) &
           0x8080808080808080ULL;
}

// The value of the first `count` (0 to 7) digits of eight bytes reduced to 0 to 9. Shifting
// them to the top brings in zeros, read as leading zeros, below; the shift is done in two steps
// so that a count of 0 gives 0 rather than an undefined shift by 64.
inline std::uint64_t LeadingDigitsValue(std::uint64_t digits, int count) {
    return EightDigitsValue((digits << 1) << (63 - 8 * count));
}

// Reads the run of digits at `p` (it may be empty) into w (w * 10^count + their value, modulo
// 2^64) and returns where the run stops. Eight bytes at a time while eight remain before
// `limit`, so that no byte beyond the text is read, then one at a time.
inline __attribute__((always_inline)) const char* ReadDigitRun(const char* p, const char* limit,
                                                               std::uint64_t& w) {
    while (limit - p >= 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, p, sizeof chunk);
        std::uint64_t digits = chunk ^ 0x3030303030303030ULL;
        std::uint64_t other = OtherBytes(digits);
        if (other == 0) {
            w = w * 100000000 + EightDigitsValue(digits);
            p += 8;
            continue;
        }
        int count = __builtin_ctzll(other) / 8;  // the digits before the first other byte
        if (count > 0) {
            // Shifting the count digits to the top leaves zeros, leading zero digits, below.
            w = w * kPowersOfTen[count] + EightDigitsValue(digits << (8 * (8 - count)));
        }
        return p + count;
    }
    while (p != limit && *p >= '0' && *p <= '9') {
        w = w * 10 + static_cast<unsigned>(*p - '0');
        ++p;
    }
    return p;
}

// The number at the front of [p, limit): an optional "-", a run of digits, then a "." and a
// second run if a "." follows the first. Reading stops at the first byte after that which is
// not a digit, or at `limit`: a second "." or a "-" there is left for the caller to judge. The
// digits wrap past 19 of them, but then the count keeps the number from being short.
inline __attribute__((always_inline)) DecimalPrefix ReadDecimalPrefix(const char* p,
                                                                      const char* limit) {
    DecimalPrefix number;
    number.parts.negative = p != limit && *p == '-';
    p += number.parts.negative;
    // Digits, then a point and digits: two tight loops, on a value of their own rather than the
    // result's, which a caller may keep in memory where the text's bytes could alias it.
    std::uint64_t w = 0;
    const char* digits = p;
    p = ReadDigitRun(p, limit, w);
    const char* integerEnd = p;
    const char* fraction = p;
    if (p != limit && *p == '.') {
        fraction = ++p;
        p = ReadDigitRun(p, limit, w);
    }
    number.digits = w;
    number.parts.integer = std::string_view(digits, static_cast<std::size_t>(integerEnd - digits));
    number.parts.fraction = std::string_view(fraction, static_cast<std::size_t>(p - fraction));
    number.decimals = static_cast<int>(p - fraction);
    number.count = static_cast<int>(integerEnd - digits) + number.decimals;
    number.end = p;
    return number;
}

#ifdef __SSE2__
// Where a short number's parts lie, told from bit masks of 16 bytes: a bit for each byte that
// is a digit, a ".", a "-", the number's first byte being bit 0.
struct ShortDecimalShape {
    unsigned negative = 0;
    int integerDigits = 0;
    int fractionDigits = 0;
    bool point = false;
    int end = 0;  // the byte after the number
};

// Shapes the number whose first byte is bit 0 of the masks: false when either run of digits is
// longer than 7, when there is no digit, or when the number goes on with a second point or a
// "-". A bit past the 16 bytes reads as neither a digit, a point nor a minus: a byte that ends
// the number.
inline __attribute__((always_inline)) bool ShapeShortDecimal(unsigned digitBits, unsigned pointBits,
                                                             unsigned minusBits,
                                                             ShortDecimalShape& shape) {
    shape.negative = minusBits & 1;
    // A bit for every byte from the first digit's place on that is not a digit; the bits past
    // the window are all set, so a run of digits always ends, at the window's end at the latest.
    const unsigned others = ~digitBits >> shape.negative;
    shape.integerDigits = __builtin_ctz(others);
    if (shape.integerDigits > 7) {
        return false;
    }
    shape.end = static_cast<int>(shape.negative) + shape.integerDigits;
    shape.point = ((pointBits >> shape.end) & 1) != 0;
    if (shape.point) {
        shape.fractionDigits = __builtin_ctz(others >> (shape.integerDigits + 1));
        if (shape.fractionDigits > 7) {
            return false;
        }
        shape.end += 1 + shape.fractionDigits;
    }
    return shape.integerDigits + shape.fractionDigits != 0 &&
           (((pointBits | minusBits) >> shape.end) & 1) == 0;
}

// The masks of 16 bytes: which are digits, which points, which minus signs.
struct ByteMasks {
    unsigned digits;
    unsigned points;
    unsigned minuses;
};

inline __attribute__((always_inline)) ByteMasks MasksOf(__m128i bytes) {
    // Signed comparisons: bytes from 128 up are negative, so never digits.
    const __m128i digits = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                         _mm_cmpgt_epi8(_mm_set1_epi8('9' + 1), bytes));
    return {static_cast<unsigned>(_mm_movemask_epi8(digits)),
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')))),
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'))))};
}

// Fills `number` for the shaped number at `p`, given the values of its integer digits and of
// its decimals.
inline __attribute__((always_inline)) void StoreShortDecimal(const char* p,
                                                             const ShortDecimalShape& shape,
                                                             std::uint64_t integer,
                                                             std::uint64_t decimals,
                                                             DecimalPrefix& number) {
    const char* first = p + shape.negative;
    number.parts.negative = shape.negative != 0;
    number.parts.integer = std::string_view(first, static_cast<std::size_t>(shape.integerDigits));
    number.parts.fraction = std::string_view(first + shape.integerDigits + (shape.point ? 1 : 0),
                                             static_cast<std::size_t>(shape.fractionDigits));
    number.end = p + shape.end;
    number.digits = integer * kPowersOfTen[shape.fractionDigits] + decimals;
    number.count = shape.integerDigits + shape.fractionDigits;
    number.decimals = shape.fractionDigits;
}

// ReadDecimalPrefix for the usual number, at most 7 integer digits and, after a point, at most
// 7 decimals, followed within the 16 bytes at `p` by a byte that ends it (neither a digit, nor
// a "." or a "-"). One 16-byte load tells the digits, points and minus signs apart, so that
// where the number ends (and so where whatever follows it starts) is found in a few steps on bit
// masks; its digits are read after that, off the way from one number to the next. False, with
// nothing read, when fewer than 17 bytes remain before `limit` (the decimals are read as eight
// bytes, which may reach the 17th), when either run of digits is longer, when there is no
// digit, when the number or the byte that ends it lies beyond the 16 bytes, or when the number
// goes on with a second point or a "-"; the caller then reads it with ReadDecimalPrefix.
inline __attribute__((always_inline)) bool ReadShortDecimal(const char* p, const char* limit,
                                                            DecimalPrefix& number) {
    if (limit - p < 17) {
        return false;
    }
    const ByteMasks masks = MasksOf(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    ShortDecimalShape shape;
    if (!ShapeShortDecimal(masks.digits, masks.points, masks.minuses, shape) || shape.end > 15) {
        return false;
    }
    // Within the 17 bytes: the integer digits' word starts at most 1 byte in, and the decimals'
    // word at most 1 + 7 + 1.
    const char* first = p + shape.negative;
    std::uint64_t word;
    std::memcpy(&word, first, 8);
    const std::uint64_t integer =
        LeadingDigitsValue(word ^ 0x3030303030303030ULL, shape.integerDigits);
    std::uint64_t decimals = 0;
    if (shape.fractionDigits > 0) {
        std::memcpy(&word, first + shape.integerDigits + 1, 8);
        decimals = LeadingDigitsValue(word ^ 0x3030303030303030ULL, shape.fractionDigits);
    }
    StoreShortDecimal(p, shape, integer, decimals, number);
    return true;
}

// Eight bytes from `at`, of which only those before `limit` are wanted, where the eight before
// `limit` may be read: loaded from there when fewer remain, and moved down so that the byte at
// `at` comes first (the bytes moved in from above are zeros). `at` lies within 8 bytes before
// `limit`, or further from it.
inline std::uint64_t WordBefore(const char* at, const char* limit) {
    std::uint64_t word;
    if (limit - at >= 8) {
        std::memcpy(&word, at, 8);
        return word;
    }
    std::memcpy(&word, limit - 8, 8);
    // A move of 8 to 64 bits, in two steps so that 64 does not overflow the shift.
    const int bits = 8 * static_cast<int>(at - (limit - 8));
    return (word >> (bits - 1)) >> 1;
}

// ReadShortDecimal for a number that fewer than 17 bytes follow before `limit`, where the 16
// bytes before `limit` may be read (the number stands at the end of a longer line): those 16
// bytes are loaded, and their masks moved down by the bytes before `p`, so that the number's
// first byte comes first and every place past `limit` is neither a digit, nor a "." or a "-":
// a byte that ends the number, as the line's end does. The rest is ReadShortDecimal's own
// reading, with the digits loaded by WordBefore.
inline __attribute__((always_inline)) bool ReadShortDecimalBeforeEnd(const char* p,
                                                                     const char* limit,
                                                                     DecimalPrefix& number) {
    const char* window = limit - 16;
    const int skip = static_cast<int>(p - window);  // 0 to 16
    const ByteMasks masks = MasksOf(_mm_loadu_si128(reinterpret_cast<const __m128i*>(window)));
    ShortDecimalShape shape;
    if (!ShapeShortDecimal(masks.digits >> skip, masks.points >> skip, masks.minuses >> skip,
                           shape)) {
        return false;
    }
    const char* first = p + shape.negative;
    const std::uint64_t integer =
        LeadingDigitsValue(WordBefore(first, limit) ^ 0x3030303030303030ULL, shape.integerDigits);
    std::uint64_t decimals = 0;
    if (shape.fractionDigits > 0) {
        decimals = LeadingDigitsValue(
            WordBefore(first + shape.integerDigits + 1, limit) ^ 0x3030303030303030ULL,
            shape.fractionDigits);
    }
    StoreShortDecimal(p, shape, integer, decimals, number);
    return true;
}
#else
// Without SSE2 every number is read by ReadDecimalPrefix, which gives the same result.
inline bool ReadShortDecimal(const char*, const char*, DecimalPrefix&) {
    return false;
}
inline bool ReadShortDecimalBeforeEnd(const char*, const char*, DecimalPrefix&) {
    return false;
}
#endif

}  // namespace tolvex
