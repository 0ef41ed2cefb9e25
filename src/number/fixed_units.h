#pragma once

#include <algorithm>
#include <cstdint>

#include "digit_tables.h"
#include "extended.h"

// The shortcuts of printing: an extended value or a double rounded straight to the printed
// decimals, with a proof each time that the first rounding, to 18 significant digits, cannot
// change the result. Each answers false when it cannot prove it; the exact digits then decide.

namespace tolvex {

inline constexpr int kMaxFastDecimals = 8;

// digits / 10^extra rounded half away from zero, with the divisor a constant in every case so
// that no hardware division is needed.
inline std::uint64_t RoundOffDigits(std::uint64_t digits, int extra) {
    switch (extra) {
#define TOLVEX_ROUND_OFF(n)                                                          \
    case n: {                                                                        \
        constexpr std::uint64_t kDivisor = kPowersOfTen[n];                          \
        return digits / kDivisor + (digits % kDivisor >= kDivisor / 10 * 5 ? 1 : 0); \
    }
        TOLVEX_ROUND_OFF(1)
        TOLVEX_ROUND_OFF(2)
        TOLVEX_ROUND_OFF(3)
        TOLVEX_ROUND_OFF(4)
        TOLVEX_ROUND_OFF(5)
        TOLVEX_ROUND_OFF(6)
        TOLVEX_ROUND_OFF(7)
        TOLVEX_ROUND_OFF(8)
        TOLVEX_ROUND_OFF(9)
        TOLVEX_ROUND_OFF(10)
        TOLVEX_ROUND_OFF(11)
        TOLVEX_ROUND_OFF(12)
        TOLVEX_ROUND_OFF(13)
        TOLVEX_ROUND_OFF(14)
        TOLVEX_ROUND_OFF(15)
        TOLVEX_ROUND_OFF(16)
        TOLVEX_ROUND_OFF(17)
        TOLVEX_ROUND_OFF(18)
        TOLVEX_ROUND_OFF(19)
#undef TOLVEX_ROUND_OFF
        default:
            return digits;
    }
}

// The way taken for nearly every value: round |value| = M * 2^-s straight to `decimals`
// places, and prove that the first rounding, to 18 significant digits, cannot change that.
//
// v' = |value| * 10^d = (M * 10^d) / 2^s, and M * 10^d < 2^64 * 10^8 < 2^91 is exact, so
// q = floor(v') and the remainder are exact. Let h = q + 1/2 be the next rounding boundary.
// With q < 10^16, h * 10^-d = (10q + 5) * 10^-(d+1) has at most 18 significant digits, so the
// first rounding keeps it, and being monotonic it keeps every value on its side of it, except
// those it moves onto it. It moves a value by at most half a unit of the 18th digit, with
// E = floor(log10 |value|) so that 10^(E+d) <= v': 10^(E-17) / 2 <= v' * 10^-17 / 2 < (q + 1) *
// 2^-57 in units of 10^-d (as 10^-17 < 2^-56).
//   - v' >= h: the rounded digits are >= h too, and the result is q + 1 (the next boundary
//     up is a whole unit away, far beyond what the first rounding can move).
//   - h - v' > (q + 1) * 2^-57: the rounded digits stay below h, and the result is q (they
//     cannot fall below q - 1/2, a boundary that is kept).
//   - otherwise v' lies within reach of h: undecided, the digits are computed in full.
// |value| < 10^16 also keeps the exponent form, from 10^18, out of reach.
inline __attribute__((always_inline)) bool DirectUnits(std::uint64_t significand, int s,
                                                       int decimals, std::uint64_t& units) {
    unsigned __int128 y = static_cast<unsigned __int128>(significand) * kPowersOfTen[decimals];
    unsigned __int128 whole = y >> s;
    if (whole >= kPowersOfTen[16]) {
        return false;
    }
    std::uint64_t q = static_cast<std::uint64_t>(whole);
    unsigned __int128 remainder = y & ((static_cast<unsigned __int128>(1) << s) - 1);
    unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
    if (remainder >= half) {
        units = q + 1;
        return true;
    }
    // (q + 1) * 2^-57 in units of 2^-s, rounded up; q + 1 < 2^54 and s <= 127 keep it within
    // 128 bits.
    unsigned __int128 reach =
        s >= 57 ? static_cast<unsigned __int128>(q + 1) << (s - 57) : ((q + 1) >> (57 - s)) + 1;
    if (half - remainder > reach) {
        units = q;
        return true;
    }
    return false;
}

// The printed magnitude in units of 10^-decimals, computed with integer arithmetic; false when
// the shortcut cannot prove it equals the two roundings of the exact path.
//
// Write |value| = M * 2^-s (M the 64-bit significand). With P digits wanted after the point,
// X = M * 10^P is exact in 128 bits (M < 2^64, 10^P < 2^64 for P <= 19), so
// floor(|value| * 10^P) = X >> s and the bits shifted out are the exact remainder: ties are
// seen exactly, and the rounding to 18 significant digits (ties to even) is exact.
//
// Let E = floor(log10 |value|); the 18 digits reach 10^(E-17). When P = 17 - E <= 19 the
// digit string D = round_even(|value| * 10^P) is computed exactly, then rounded to `decimals`
// places half away from zero by its own digits, as the exact path does.
//
// For |value| < 10^-2 the 18th digit lies below 10^-19. Then P = 19 and only floor(|value| *
// 10^19) = Q is known. The first rounding moves the value by less than 10^(E-17) / 2 <
// 10^-19 / 2, and it can only change the result when it carries the value onto the next
// rounding boundary h = (u + 1/2) * 10^-decimals from below. h is a multiple of 10^-19, so that
// needs |value| in [h - 10^-19 / 2, h), that is Q = h * 10^19 - 1: the digits below the
// last place then read 4999...9, and only then is the exact path asked.
inline __attribute__((always_inline)) bool FastUnits(const Extended& bits, int decimals,
                                                     std::uint64_t& units, int& zeros) {
    if (bits.IsZero()) {
        units = 0;
        return true;
    }
    if (bits.biasedExponent == 0) {
        return false;  // subnormal: the exact path
    }
    int binaryExponent = bits.biasedExponent - 16383;  // 2^b <= |value| < 2^(b+1)
    if (binaryExponent < -4 * (decimals + 1)) {
        // |value| < 16^-(decimals+1) < 10^-(decimals+1): both roundings give zero, the first
        // moving the value by less than a part in 10^17, far from the half unit the second
        // would need.
        units = 0;
        return true;
    }
    int s = 63 - binaryExponent;
    if (s <= 0 || s > 127) {
        return false;  // |value| >= 2^63, or far too small to have any digit here
    }
    if (DirectUnits(bits.significand, s, decimals, units)) {
        return true;
    }
    // floor(b * log10(2)), exact for |b| < 1650 (here |b| < 64); E is this or one more.
    int estimate = (binaryExponent * 78913) >> 18;
    int power = 17 - estimate;
    if (power < 1) {
        return false;  // 10^17 or more: the rounding might reach the exponent form
    }
    power = std::min(power, kMaxPowerOfTen);
    for (;;) {
        unsigned __int128 x =
            static_cast<unsigned __int128>(bits.significand) * kPowersOfTen[power];
        std::uint64_t q = static_cast<std::uint64_t>(x >> s);
        if (q >= kPowersOfTen[18]) {
            // E was one more than estimated: one digit fewer after the point.
            if (--power < 1) {
                return false;
            }
            continue;
        }
        // q has 18 digits exactly when P = 17 - E; fewer only when P was capped at 19.
        const bool allDigits = q >= kPowersOfTen[17];
        unsigned __int128 remainder = x & ((static_cast<unsigned __int128>(1) << s) - 1);
        unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
        int extra = power - decimals;  // digits below the last printed place
        if (extra < 0) {
            // All 18 digits are printed and the places below them are zeros.
            units = q + (remainder > half || (remainder == half && (q & 1) != 0));
            zeros = -extra;
            return true;
        }
        std::uint64_t digits = q;
        if (allDigits) {
            // Round to 18 significant digits, ties to even. 10^18 itself still fits.
            if (remainder > half || (remainder == half && (q & 1) != 0)) {
                ++digits;
            }
        } else if (extra > 0 && digits % kPowersOfTen[extra] == 5 * kPowersOfTen[extra - 1] - 1) {
            return false;
        }
        if (extra == 0) {
            units = digits;
            return true;
        }
        units = RoundOffDigits(digits, extra);
        return true;
    }
}

// DirectUnits for a double, in 64-bit arithmetic where it can be. Write |value| = m * 2^-t with
// m its 53-bit significand (integer bit included). For 1 <= t <= 63 the bits of m * 10^d
// below its binary point are the low t bits of the product's low 64-bit half, so the
// remainder, the half and the reach all fit 64 bits; the floor is the two halves shifted
// together, and is known to fit 64 bits once the high half shifted by t is zero. The tests are
// the ones proved for DirectUnits, counted in units of 2^-t: the reach (q + 1) * 2^-57 in units
// of 10^-d is (q + 1) * 2^(t-57) of them, rounded up when t < 57. Everything else, and every
// undecided value, goes on to FastUnits.
//
// Zero, common among the clamped products, is taken as m = 0 with t = 60: q = 0, nothing
// remains and the reach is 8, so it is decided as 0 units. The way through is the same for
// every value, with selections rather than branches: which way a value goes follows no
// pattern, and mispredicted branches cost more than the arithmetic.
inline __attribute__((always_inline)) bool DirectUnitsOfDouble(std::uint64_t raw, int decimals,
                                                               std::uint64_t& units) {
    const bool zero = (raw << 1) == 0;
    int exponent = static_cast<int>((raw >> 52) & 0x7FF);
    int t = zero ? 60 : 1075 - exponent;  // 52 - (exponent - 1023)
    if (t < 1 || t > 63) {
        return false;  // subnormal, or outside [2^-11, 2^52): the general way
    }
    std::uint64_t m = (raw & ((1ULL << 52) - 1)) | (static_cast<std::uint64_t>(!zero) << 52);
    unsigned __int128 y = static_cast<unsigned __int128>(m) * kPowersOfTen[decimals];
    auto low = static_cast<std::uint64_t>(y);
    auto high = static_cast<std::uint64_t>(y >> 64);
    if ((high >> t) != 0) {
        return false;
    }
    std::uint64_t q = (low >> t) | (high << (64 - t));
    if (q >= kPowersOfTen[16]) {
        return false;
    }
    std::uint64_t remainder = low & ((1ULL << t) - 1);
    std::uint64_t half = 1ULL << (t - 1);
    // q + 1 <= 10^16 < 2^54, so shifting it left by at most 6 stays below 2^60.
    std::uint64_t reach = t >= 57 ? (q + 1) << (t - 57) : ((q + 1) >> (57 - t)) + 1;
    // Rounding up is decided whenever it applies; the test for rounding down is then moot
    // (half - remainder wraps around) and only counts when the value is below the half.
    const bool up = remainder >= half;
    const bool down = half - remainder > reach;
    units = q + static_cast<std::uint64_t>(up);
    return up | down;
}

}  // namespace tolvex
