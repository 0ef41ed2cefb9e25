#pragma once

#include <bit>
#include <cstdint>

// The extended format every number is read into and printed from (a double field rounds it once
// more), held in integers so that every platform computes the same bits: a sign, a 64-bit
// significand with an explicit integer bit and a 15-bit exponent, the layout of the x87 80-bit
// format. Normal values have the integer bit set and a biased exponent from 1 to 32766:
// significand * 2^(biasedExponent - 16383 - 63). Biased exponent 0 holds zero and the
// subnormals, significand * 2^-16445 with the integer bit clear. There is no infinity or NaN: a
// value beyond the range is an overflow for the caller.

namespace tolvex {

struct Extended {
    std::uint64_t significand = 0;
    std::int32_t biasedExponent = 0;
    bool negative = false;

    bool operator==(const Extended&) const = default;
    bool IsZero() const { return significand == 0; }
};

inline constexpr int kExtendedBias = 16383;
inline constexpr int kLargestBiasedExponent = 0x7FFE;
// The weight of the significand's lowest bit for biased exponent 1 and for the subnormals.
inline constexpr int kSmallestLowBitExponent = 1 - kExtendedBias - 63;  // -16445
inline constexpr std::uint64_t kIntegerBit = 1ULL << 63;

// The power of two the significand's lowest bit is worth.
constexpr int LowBitExponent(const Extended& value) {
    return value.biasedExponent == 0 ? kSmallestLowBitExponent
                                     : value.biasedExponent - kExtendedBias - 63;
}

// The extended value equal to a finite double: every double is one, its 53-bit significand
// moved to the top of the 64 bits (a subnormal double is a normal extended value).
constexpr Extended ExtendedFromDouble(double value) {
    const auto raw = std::bit_cast<std::uint64_t>(value);
    Extended result;
    result.negative = (raw >> 63) != 0;
    const int exponent = static_cast<int>((raw >> 52) & 0x7FF);
    const std::uint64_t fraction = raw & ((1ULL << 52) - 1);
    if (exponent != 0) {
        result.significand = ((1ULL << 52) | fraction) << 11;
        result.biasedExponent = exponent - 1023 + kExtendedBias;
    } else if (fraction != 0) {
        // fraction * 2^-1074 with its top bit moved up to bit 63.
        const int shift = __builtin_clzll(fraction);
        result.significand = fraction << shift;
        result.biasedExponent = -1074 + 63 - shift + kExtendedBias;
    }
    return result;
}

// A double field's value: the extended value rounded once more, to the nearest double, ties to
// even, double subnormals included. False, with `stored` unset, when it rounds beyond the
// largest double.
//
// For a normal result the significand keeps its top 53 bits and the 11 below decide the
// rounding. The double's bits are then built by addition: (exponent field - 1) * 2^52 plus the
// rounded 53-bit significand, whose integer bit adds the missing 1 to the exponent field, and
// whose carry to 2^53 after rounding up adds one more, exactly the next binade. A subnormal
// result is the value in units of 2^-1074 rounded the same way, with exponent field 0 added; a
// carry to 2^52 there is the smallest normal double, again by the same addition.
inline bool RoundToDouble(const Extended& value, double& stored) {
    const std::uint64_t sign = static_cast<std::uint64_t>(value.negative) << 63;
    const int exponent = value.biasedExponent - kExtendedBias;  // of the integer bit
    if (value.biasedExponent == 0 || exponent < -1075) {
        // Below 2^-1075, half the smallest double: zero, with the sign. Extended subnormals lie
        // far below it.
        stored = std::bit_cast<double>(sign);
        return true;
    }
    if (exponent > 1023) {
        return false;  // 2^1024 or more: beyond every double, and its field beyond 11 bits
    }
    // Bits below the double's lowest: 11 for a normal double, more once it is subnormal.
    const int dropped = exponent >= -1022 ? 11 : 11 + (-1022 - exponent);
    const std::uint64_t field = exponent >= -1022 ? static_cast<std::uint64_t>(exponent + 1022) : 0;
    std::uint64_t kept;
    bool up;
    if (dropped < 64) {
        kept = value.significand >> dropped;
        const std::uint64_t rest = value.significand & ((1ULL << dropped) - 1);
        const std::uint64_t half = 1ULL << (dropped - 1);
        up = rest > half || (rest == half && (kept & 1) != 0);
    } else {
        // dropped is 64: the whole significand lies below 2^-1074, half a unit at 2^63.
        kept = 0;
        up = value.significand > kIntegerBit;
    }
    const std::uint64_t bits = (field << 52) + kept + static_cast<std::uint64_t>(up);
    if (bits >= 0x7FF0000000000000ULL) {
        return false;
    }
    stored = std::bit_cast<double>(sign | bits);
    return true;
}

}  // namespace tolvex
