#include "format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace tolvex {
namespace {

constexpr int kSignificantDigits = 18;

// A value as 18 significant digits d0.d1...d17 times 10^exponent.
struct DecimalDigits {
    bool negative = false;
    bool zero = false;
    char digits[kSignificantDigits];
    int exponent = 0;
};

// glibc prints the exact binary value and rounds it to nearest, ties to even, which is the
// first of the two roundings. Only the digits and the exponent are taken from the text, so the
// locale's decimal point never matters.
DecimalDigits SignificantDigits(long double value) {
    DecimalDigits d;
    d.negative = std::signbit(value);
    d.zero = value == 0.0L;
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", kSignificantDigits - 1, value);
    const char* p = text;
    int count = 0;
    for (; *p != '\0' && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && count < kSignificantDigits) {
            d.digits[count++] = *p;
        }
    }
    if (*p == 'e') {
        d.exponent = std::atoi(p + 1);
    }
    return d;
}

void PadLeft(std::string& out, std::size_t start, int width) {
    std::size_t length = out.size() - start;
    if (width > 0 && length < static_cast<std::size_t>(width)) {
        out.insert(start, static_cast<std::size_t>(width) - length, ' ');
    }
}

void AppendExponentForm(std::string& out, const DecimalDigits& d, int decimals) {
    int last = kSignificantDigits;
    while (last > 1 && d.digits[last - 1] == '0') {
        --last;
    }
    if (d.negative) {
        out += '-';
    }
    out += d.digits[0];
    if (last > 1) {
        out += '.';
        out.append(d.digits + 1, last - 1);
    }
    out += 'E';
    std::string exponent = std::to_string(d.exponent);
    if (decimals <= 4 && static_cast<int>(exponent.size()) < decimals) {
        out.append(decimals - exponent.size(), '0');
    }
    out += exponent;
}

void AppendFixedPoint(std::string& out, const DecimalDigits& d, int decimals) {
    // The rounded result is the integer `units` times 10^-decimals; `kept` digits of the 18
    // reach the last printed place.
    std::string units;
    int kept = d.exponent + 1 + decimals;
    if (!d.zero && kept >= 0) {
        int taken = std::min(kept, kSignificantDigits);
        units.assign(d.digits, taken);
        if (kept < kSignificantDigits && d.digits[kept] >= '5') {
            int i = taken - 1;
            while (i >= 0 && units[i] == '9') {
                units[i--] = '0';
            }
            if (i >= 0) {
                ++units[i];
            } else {
                units.insert(units.begin(), '1');
            }
        }
        units.append(static_cast<std::size_t>(kept - taken), '0');
    }
    bool isZero = std::all_of(units.begin(), units.end(), [](char c) { return c == '0'; });
    if (units.size() < static_cast<std::size_t>(decimals) + 1) {
        units.insert(0, decimals + 1 - units.size(), '0');
    }
    // Leading zeros left by the digit string (a value below one) go, but one integer digit stays.
    std::size_t integerDigits = units.size() - decimals;
    std::size_t firstNonZero = 0;
    while (firstNonZero + 1 < integerDigits && units[firstNonZero] == '0') {
        ++firstNonZero;
    }
    if (d.negative && !isZero) {
        out += '-';
    }
    out.append(units, firstNonZero, integerDigits - firstNonZero);
    if (decimals > 0) {
        out += '.';
        out.append(units, integerDigits, decimals);
    }
}

// The second rounding and the layout, from the 18 digits of the first.
void AppendSignificantDigits(std::string& out, const DecimalDigits& d, int width, int decimals) {
    std::size_t start = out.size();
    if (!d.zero && d.exponent >= kSignificantDigits) {
        AppendExponentForm(out, d, decimals);
    } else {
        AppendFixedPoint(out, d, decimals);
    }
    PadLeft(out, start, width);
}

}  // namespace

void AppendFixedExact(std::string& out, long double value, int width, int decimals) {
    AppendSignificantDigits(out, SignificantDigits(value), width, decimals);
}

namespace {

constexpr std::uint64_t kPowersOfTen[] = {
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
constexpr int kMaxPower = 19;

// "00" to "99": the digits of a number below 100, two bytes per entry.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
constexpr int kMaxFastDecimals = 8;

// An extended value's bits: the value is significand * 2^(exponent - 16383 - 63), with the
// integer bit explicit in the significand.
struct ExtendedBits {
    std::uint64_t significand;
    int biasedExponent;
    bool negative;
};

ExtendedBits BitsOf(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    ExtendedBits bits;
    std::memcpy(&bits.significand, bytes, 8);
    std::uint16_t top;
    std::memcpy(&top, bytes + 8, 2);
    bits.biasedExponent = top & 0x7FFF;
    bits.negative = (top & 0x8000) != 0;
    return bits;
}

// A double's bits in the same form: its 53-bit significand moved to the top of 64 bits. The
// value is unchanged, so it prints exactly as the extended value it converts to.
ExtendedBits BitsOf(double value) {
    std::uint64_t raw;
    std::memcpy(&raw, &value, sizeof raw);
    ExtendedBits bits;
    bits.negative = (raw >> 63) != 0;
    int exponent = static_cast<int>((raw >> 52) & 0x7FF);
    std::uint64_t fraction = raw & ((1ULL << 52) - 1);
    if (exponent == 0 && fraction == 0) {
        bits.significand = 0;
        bits.biasedExponent = 0;
    } else if (exponent == 0 || exponent == 0x7FF) {
        // Subnormal, infinite or NaN: marked as such for the exact path.
        bits.significand = fraction;
        bits.biasedExponent = exponent == 0 ? 0 : 0x7FFF;
    } else {
        bits.significand = ((1ULL << 52) | fraction) << 11;
        bits.biasedExponent = exponent - 1023 + 16383;
    }
    return bits;
}

// The 18 significant digits of an integer value from 10^17 up to below 2^128, found exactly in
// 128-bit arithmetic: the values FastUnits leaves for being too large, such as the products of
// large fields. False for anything else (a fraction, a larger value, no value at all).
//
// The value is N = significand * 2^(b - 63); with b from 56 to 127 it lies below 2^128, and
// below 2^63 it is an integer when the bits below its binary point are zeros. N has n >= 18
// digits, so its 18 digits are N / 10^(n-18), rounded to nearest with ties to even on the
// exact remainder, as the first rounding rounds.
bool LargeIntegerDigits(const ExtendedBits& bits, DecimalDigits& d) {
    const int b = bits.biasedExponent - 16383;
    if (bits.biasedExponent == 0x7FFF || (bits.significand >> 63) == 0 || b < 56 || b > 127) {
        return false;
    }
    unsigned __int128 n;
    if (b < 63) {
        if ((bits.significand & ((1ULL << (63 - b)) - 1)) != 0) {
            return false;
        }
        n = bits.significand >> (63 - b);
    } else {
        n = static_cast<unsigned __int128>(bits.significand) << (b - 63);
    }
    if (n < kPowersOfTen[17]) {
        return false;
    }
    // n < 2^128 < 10^39: at most 39 digits; 10^38 is the last power that fits.
    int count = kSignificantDigits;
    unsigned __int128 power = kPowersOfTen[18];
    unsigned __int128 dropped = 1;  // 10^(count - 18)
    while (n >= power && count < 39) {
        ++count;
        dropped *= 10;
        if (count < 39) {
            power *= 10;
        }
    }
    const unsigned __int128 kept = n / dropped;
    const unsigned __int128 remainder = n - kept * dropped;
    auto digits = static_cast<std::uint64_t>(kept);
    if (dropped > 1) {
        const unsigned __int128 half = dropped / 2;
        if (remainder > half || (remainder == half && (digits & 1) != 0)) {
            ++digits;
        }
    }
    if (digits == kPowersOfTen[18]) {
        digits = kPowersOfTen[17];  // 999...9 carried into one more digit
        ++count;
    }
    d.negative = bits.negative;
    d.zero = false;
    d.exponent = count - 1;
    for (int i = kSignificantDigits - 1; i >= 0; --i) {
        d.digits[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    return true;
}

// digits / 10^extra rounded half away from zero, with the divisor a constant in every case so
// that no hardware division is needed.
std::uint64_t RoundOffDigits(std::uint64_t digits, int extra) {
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

// Writes (units * 10^zeros) * 10^-decimals, with at least one integer digit, so that it ends
// at `end`; returns where the text starts.
char* PrintUnits(char* end, std::uint64_t units, int zeros, int decimals) {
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
            *--p = kPairs[pair + 1];
            *--p = kPairs[pair];
        }
        if (units >= 10) {
            *--p = kPairs[units * 2 + 1];
            *--p = kPairs[units * 2];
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
inline __attribute__((always_inline)) bool FastUnits(const ExtendedBits& bits, int decimals,
                                                     std::uint64_t& units, int& zeros) {
    if (bits.biasedExponent == 0 && bits.significand == 0) {
        units = 0;
        return true;
    }
    // Subnormals, infinities, NaN and the unnormal encodings go to the exact path.
    if (bits.biasedExponent == 0 || bits.biasedExponent == 0x7FFF ||
        (bits.significand >> 63) == 0) {
        return false;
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
    power = std::min(power, kMaxPower);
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

// The fast printing of `bits`; false, with nothing appended, when the exact path must print.
bool AppendFast(std::string& out, const ExtendedBits& bits, int width, int decimals) {
    std::uint64_t units = 0;
    int zeros = 0;
    if (decimals < 0 || decimals > kMaxFastDecimals || !FastUnits(bits, decimals, units, zeros)) {
        return false;
    }
    // At most 20 integer digits with the zeros, a point, 8 decimals and a sign: 30 bytes; the
    // rest is room for the usual widths' padding, so that one append does it all.
    char buffer[64];
    char* end = buffer + sizeof buffer;
    char* start = PrintUnits(end, units, zeros, decimals);
    // Minus only for a value that does not print as zero, like the exact path.
    if (units != 0 && bits.negative) {
        *--start = '-';
    }
    std::size_t length = static_cast<std::size_t>(end - start);
    if (width > 0 && length < static_cast<std::size_t>(width)) {
        std::size_t padding = static_cast<std::size_t>(width) - length;
        if (padding <= static_cast<std::size_t>(start - buffer)) {
            start -= padding;
            std::memset(start, ' ', padding);
            length += padding;
        } else {
            out.append(padding, ' ');
        }
    }
    out.append(start, length);
    return true;
}

// The number of decimal digits of `value`, at least one.
int DigitCount(std::uint64_t value) {
    // With b the bit length and t = floor(b * 1233 / 4096) (1233 / 4096 a little below
    // log10(2)), 10^(t-1) <= 2^(b-1) <= value < 2^b <= 10^(t+1) for every b from 1 to 64
    // (checked one by one), so the value has t or t + 1 digits: t + 1 once it reaches 10^t.
    // The comparison is added as a number, not taken as a branch: digit counts vary from one
    // field to the next, and a mispredicted branch costs more than the whole count.
    int bits = 64 - __builtin_clzll(value | 1);
    int estimate = (bits * 1233) >> 12;
    int count = estimate + static_cast<int>(value >= kPowersOfTen[estimate]);
    return std::max(count, 1);
}

// Writes units * 10^-kDecimals at `at`, with at least one integer digit, a "-" when `negative`
// and padded on the left to `width`; returns the end. The text is laid out forward once its
// length is known, so each byte is written once, straight into the caller's buffer.
template <int kDecimals>
char* WriteLongUnits(char* at, std::uint64_t units, bool negative, int width) {
    constexpr std::uint64_t kScale = kPowersOfTen[kDecimals];
    std::uint64_t integer = units / kScale;
    auto fraction = static_cast<std::uint32_t>(units % kScale);
    int length = (negative ? 1 : 0) + DigitCount(integer) + (kDecimals > 0 ? kDecimals + 1 : 0);
    if (width > length) {
        // The usual few spaces as one fixed store, which the text then partly covers: the
        // caller's room (kFixedRoom and more) always takes eight bytes.
        if (width - length <= 8) {
            std::memcpy(at, "        ", 8);
        } else {
            std::memset(at, ' ', static_cast<std::size_t>(width - length));
        }
        at += width - length;
    }
    char* end = at + length;
    char* p = end;
    for (int i = 0; i < kDecimals / 2; ++i) {
        p -= 2;
        std::memcpy(p, kPairs + (fraction % 100) * 2, 2);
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
        std::memcpy(p, kPairs + (integer % 100) * 2, 2);
        integer /= 100;
    }
    if (integer >= 10) {
        p -= 2;
        std::memcpy(p, kPairs + integer * 2, 2);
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
// 100 (both checked for every x). No lane grows into its neighbour: 9,999 * 10,486 < 2^27 and
// 99 * 103 < 2^14.
inline std::uint64_t EightDigitBytes(std::uint32_t x) {
    std::uint64_t v = (x / 10000) | (static_cast<std::uint64_t>(x % 10000) << 32);
    std::uint64_t hundreds = ((v * 10486) >> 20) & 0x0000007F0000007FULL;
    v = hundreds | ((v - hundreds * 100) << 16);
    std::uint64_t tens = ((v * 103) >> 10) & 0x000F000F000F000FULL;
    v = tens | ((v - tens * 10) << 8);
    return v | 0x3030303030303030ULL;
}

// The first stores of WriteUnits: sixteen spaces of padding, then the sign where the number
// starts, written whether it stays or not. Returns where the integer digits go.
template <int kDecimals>
inline __attribute__((always_inline)) char* PadForUnits(char* at, int integerDigits, bool negative,
                                                        int width) {
    const int length = (negative ? 1 : 0) + integerDigits + (kDecimals > 0 ? kDecimals + 1 : 0);
    std::memcpy(at, "                ", 16);
    char* p = at + std::max(width - length, 0);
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

// Copies `text` to `at`, padded on the left to `width`; returns the end.
char* CopyPadded(char* at, const char* text, std::size_t length, int width) {
    if (width > 0 && length < static_cast<std::size_t>(width)) {
        std::size_t padding = static_cast<std::size_t>(width) - length;
        std::memset(at, ' ', padding);
        at += padding;
    }
    std::memcpy(at, text, length);
    return at + length;
}

// PrintFixed with the decimals known when compiled, so that every division by a power of ten
// becomes a multiplication. The shortcut and the exact path are the ones AppendFixed takes.
template <int kDecimals, typename Value>
inline __attribute__((always_inline)) char* PrintFixedWith(char* at, Value value, int width) {
    std::uint64_t units = 0;
    if constexpr (std::is_same_v<Value, double>) {
        std::uint64_t raw;
        std::memcpy(&raw, &value, sizeof raw);
        if (DirectUnitsOfDouble(raw, kDecimals, units)) {
            return WriteUnits<kDecimals>(at, units, units != 0 && (raw >> 63) != 0, width);
        }
    }
    ExtendedBits bits = BitsOf(value);
    int zeros = 0;
    if (FastUnits(bits, kDecimals, units, zeros)) {
        if (zeros == 0) {
            return WriteUnits<kDecimals>(at, units, units != 0 && bits.negative, width);
        }
        // 10^17 or more: rare enough to print the general way.
        char buffer[64];
        char* end = buffer + sizeof buffer;
        char* start = PrintUnits(end, units, zeros, kDecimals);
        if (units != 0 && bits.negative) {
            *--start = '-';
        }
        return CopyPadded(at, start, static_cast<std::size_t>(end - start), width);
    }
    std::string text;
    DecimalDigits digits;
    if (LargeIntegerDigits(bits, digits)) {
        AppendSignificantDigits(text, digits, width, kDecimals);
    } else {
        AppendFixedExact(text, value, width, kDecimals);
    }
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

template <typename Value>
char* PrintFixedAny(char* at, Value value, int width, int decimals) {
    switch (decimals) {
        case 0:
            return PrintFixedWith<0>(at, value, width);
        case 1:
            return PrintFixedWith<1>(at, value, width);
        case 2:
            return PrintFixedWith<2>(at, value, width);
        case 3:
            return PrintFixedWith<3>(at, value, width);
        case 4:
            return PrintFixedWith<4>(at, value, width);
        default: {
            std::string text;
            AppendFixed(text, static_cast<long double>(value), width, decimals);
            std::memcpy(at, text.data(), text.size());
            return at + text.size();
        }
    }
}

}  // namespace

char* PrintFixed(char* at, long double value, int width, int decimals) {
    return PrintFixedAny(at, value, width, decimals);
}

char* PrintFixedDouble(char* at, double value, int width, int decimals) {
    return PrintFixedAny(at, value, width, decimals);
}

template <int kDecimals>
char* PrintFixedDoubleWith(char* at, double value, int width) {
    return PrintFixedWith<kDecimals>(at, value, width);
}
template char* PrintFixedDoubleWith<0>(char* at, double value, int width);
template char* PrintFixedDoubleWith<1>(char* at, double value, int width);
template char* PrintFixedDoubleWith<2>(char* at, double value, int width);
template char* PrintFixedDoubleWith<3>(char* at, double value, int width);
template char* PrintFixedDoubleWith<4>(char* at, double value, int width);

// The number x = w * 10^-q is not converted at all. The exact path prints D, the 18 significant
// digits of the value v it converts to, rounded to d decimals. When w < 10^15, D lies close
// enough to x that rounding x itself gives the same result, except where x is a tie:
//   v is x rounded to 64 bits, and for a double field once more to 53 bits, so |v - x| <=
//   (2^-64 + 2^-53) |x| < 1.12 * 10^-16 |x|; with E = floor(log10 |x|), the 18 digits of v (at
//   most 10^(E+1)) move it by at most 10^(E-16) / 2 more, so |D - x| < 1.17 * 10^(E-15).
//   - q <= d: x is a multiple of 10^-d, and printing D gives x when |D - x| < 10^-d / 2. With
//     x * 10^d < 10^14, E <= 13 - d and |D - x| < 1.17 * 10^(-2-d) is well inside that.
//   - q > d: x is a multiple of 10^-q, and so is every rounding boundary t = (k + 1/2) * 10^-d.
//     Unless x is one, |x - t| >= 10^-q, while |x| < 10^(15-q) gives E <= 14 - q and |D - x| <
//     1.17 * 10^(-1-q): D lies strictly on the same side of every boundary as x. A tie is left
//     to the exact path, since there the side v falls on decides.
// Scaling w * 10^-q (q from 0 to 27, w below 10^15) to units of 10^-d (d from 0 to 4) as one
// multiplication and shift: units = w * multiplier >> shift.
//   - q <= d: the multiplier is 10^(d-q) and nothing is shifted; nothing is cut off, so the
//     half is out of reach.
//   - 1 <= q - d = k <= 15: with L = 50 + bits(10^k) and m = ceil(2^L / 10^k) (at most 2^51 + 1),
//     w * m / 2^L exceeds w / 10^k by less than 2^50 * 10^k / (10^k * 2^L) <= 1 / 10^k, too
//     little to reach the next integer, so units = floor(w / 10^k), and the digits cut off are
//     w - units * 10^k, a tie when they are exactly half of 10^k.
//   - k >= 16: w < 10^15 is far below half of 10^k; units are 0 and nothing is a tie.
struct DecimalScaling {
    std::uint64_t multiplier;
    int shift;
    std::uint64_t divisor;  // 10^k, or 0 when nothing is cut off
    std::uint64_t half;     // divisor / 2, or a value no remainder reaches
};

constexpr DecimalScaling ScalingFor(int numberDecimals, int decimals) {
    constexpr std::uint64_t kUnreachable = ~0ULL;
    int k = numberDecimals - decimals;
    if (k <= 0) {
        return {kPowersOfTen[-k], 0, 0, kUnreachable};
    }
    if (k >= 16) {
        return {0, 0, 0, kUnreachable};
    }
    std::uint64_t divisor = kPowersOfTen[k];
    int shift = 50 + (64 - __builtin_clzll(divisor));
    unsigned __int128 power = static_cast<unsigned __int128>(1) << shift;
    auto multiplier = static_cast<std::uint64_t>((power + divisor - 1) / divisor);
    return {multiplier, shift, divisor, divisor / 2};
}

constexpr int kMaxNumberDecimals = 27;

template <int kDecimals>
constexpr auto ScalingsFor() {
    std::array<DecimalScaling, kMaxNumberDecimals + 1> scalings{};
    for (int q = 0; q <= kMaxNumberDecimals; ++q) {
        scalings[q] = ScalingFor(q, kDecimals);
    }
    return scalings;
}

// The number x = w * 10^-q is not converted at all. The exact path prints D, the 18 significant
// digits of the value v it converts to, rounded to d decimals. When w < 10^15, D lies close
// enough to x that rounding x itself gives the same result, except where x is a tie:
//   v is x rounded to 64 bits, and for a double field once more to 53 bits, so |v - x| <=
//   (2^-64 + 2^-53) |x| < 1.12 * 10^-16 |x|; with E = floor(log10 |x|), the 18 digits of v (at
//   most 10^(E+1)) move it by at most 10^(E-16) / 2 more, so |D - x| < 1.17 * 10^(E-15).
//   - q <= d: x is a multiple of 10^-d, and printing D gives x when |D - x| < 10^-d / 2. With
//     x * 10^d < 10^14, E <= 13 - d and |D - x| < 1.17 * 10^(-2-d) is well inside that.
//   - q > d: x is a multiple of 10^-q, and so is every rounding boundary t = (k + 1/2) * 10^-d.
//     Unless x is one, |x - t| >= 10^-q, while |x| < 10^(15-q) gives E <= 14 - q and |D - x| <
//     1.17 * 10^(-1-q): D lies strictly on the same side of every boundary as x. A tie is left
//     to the exact path, since there the side v falls on decides.
template <int kDecimals>
char* PrintDecimalWith(char* at, std::uint64_t digits, int numberDecimals, bool negative,
                       int width) {
    static constexpr auto kScalings = ScalingsFor<kDecimals>();
    if (digits >= kPowersOfTen[15] || numberDecimals < 0 || numberDecimals > kMaxNumberDecimals) {
        return nullptr;
    }
    const DecimalScaling& scaling = kScalings[numberDecimals];
    auto units = static_cast<std::uint64_t>(
        (static_cast<unsigned __int128>(digits) * scaling.multiplier) >> scaling.shift);
    std::uint64_t rest = digits - units * scaling.divisor;
    if (units >= kPowersOfTen[14] || rest == scaling.half) {
        return nullptr;
    }
    units += rest > scaling.half ? 1 : 0;
    return WriteUnits<kDecimals>(at, units, units != 0 && negative, width);
}
template char* PrintDecimalWith<0>(char*, std::uint64_t, int, bool, int);
template char* PrintDecimalWith<1>(char*, std::uint64_t, int, bool, int);
template char* PrintDecimalWith<2>(char*, std::uint64_t, int, bool, int);
template char* PrintDecimalWith<3>(char*, std::uint64_t, int, bool, int);
template char* PrintDecimalWith<4>(char*, std::uint64_t, int, bool, int);

void AppendFixed(std::string& out, long double value, int width, int decimals) {
    if (!AppendFast(out, BitsOf(value), width, decimals)) {
        AppendFixedExact(out, value, width, decimals);
    }
}

void AppendFixedDouble(std::string& out, double value, int width, int decimals) {
    if (!AppendFast(out, BitsOf(value), width, decimals)) {
        AppendFixedExact(out, value, width, decimals);
    }
}

std::string FormatFixed(long double value, int width, int decimals) {
    std::string out;
    AppendFixed(out, value, width, decimals);
    return out;
}

void AppendInteger(std::string& out, std::int64_t value, int width, int precision) {
    std::size_t start = out.size();
    if (value < 0) {
        out += '-';
    }
    // Negate in unsigned arithmetic so that the smallest value has a magnitude too.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
    std::string digits = std::to_string(magnitude);
    if (static_cast<int>(digits.size()) < precision) {
        out.append(precision - digits.size(), '0');
    }
    out += digits;
    PadLeft(out, start, width);
}

std::string FormatInteger(std::int64_t value, int width, int precision) {
    std::string out;
    AppendInteger(out, value, width, precision);
    return out;
}

}  // namespace tolvex
