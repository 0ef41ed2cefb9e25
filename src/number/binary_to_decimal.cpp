#include "binary_to_decimal.h"

#include <cstdint>

#include "big_number.h"
#include "digit_tables.h"

namespace tolvex {
namespace {

using u128 = unsigned __int128;

constexpr std::uint64_t kSmallestDigits = kPowersOfTen[kSignificantDigits - 1];  // 10^17
constexpr std::uint64_t kTooManyDigits = kPowersOfTen[kSignificantDigits];       // 10^18

// q, or q + 1 when the part cut off (compared with half of what was divided by) asks for it:
// to nearest, ties to even.
std::uint64_t RoundedToEven(std::uint64_t q, int beyondHalf) {
    return q + static_cast<std::uint64_t>(beyondHalf > 0 || (beyondHalf == 0 && (q & 1) != 0));
}

int CompareWithHalf(u128 rest, u128 half) {
    return rest < half ? -1 : rest > half ? 1 : 0;
}

// The 18 digits of an integer value from 10^17 up to below 2^128, exactly in 128-bit
// arithmetic: N has n >= 18 digits, and its 18 digits are N / 10^(n-18) rounded on the exact
// remainder. False for anything else (a fraction, a larger or smaller value).
bool LargeIntegerDigits(std::uint64_t significand, int lowBit, std::uint64_t& digits,
                        int& exponent) {
    const int topBit = 63 - __builtin_clzll(significand);
    if (lowBit + topBit < 56 || lowBit + topBit > 127) {
        return false;
    }
    u128 n;
    if (lowBit < 0) {
        if ((significand & ((1ULL << -lowBit) - 1)) != 0) {
            return false;
        }
        n = significand >> -lowBit;
    } else {
        n = static_cast<u128>(significand) << lowBit;
    }
    if (n < kSmallestDigits) {
        return false;
    }
    // n < 2^128 < 10^39: at most 39 digits; 10^38 is the last power that fits.
    int count = kSignificantDigits;
    u128 power = kTooManyDigits;
    u128 dropped = 1;  // 10^(count - 18)
    while (n >= power && count < 39) {
        ++count;
        dropped *= 10;
        if (count < 39) {
            power *= 10;
        }
    }
    const u128 kept = n / dropped;
    digits = static_cast<std::uint64_t>(kept);
    if (dropped > 1) {
        digits = RoundedToEven(digits, CompareWithHalf(n - kept * dropped, dropped / 2));
    }
    exponent = count - 1;
    return true;
}

// value * 10^scale = significand * 2^lowBit * 10^scale, cut to an integer q, and how the part
// cut off compares with half: exact in 128 bits when 0 <= scale <= 19 and -127 <= lowBit < 0,
// as significand * 10^scale < 2^64 * 10^19 < 2^128.
bool ScaledDigits128(std::uint64_t significand, int lowBit, int scale, std::uint64_t& q,
                     int& beyondHalf) {
    if (scale < 0 || scale > kMaxPowerOfTen || lowBit >= 0 || lowBit < -127) {
        return false;
    }
    const u128 product = static_cast<u128>(significand) * kPowersOfTen[scale];
    const int shift = -lowBit;
    const u128 whole = product >> shift;
    if (whole >= kPowersOfTen[kMaxPowerOfTen]) {
        return false;
    }
    q = static_cast<std::uint64_t>(whole);
    const u128 rest = product & ((static_cast<u128>(1) << shift) - 1);
    beyondHalf = CompareWithHalf(rest, static_cast<u128>(1) << (shift - 1));
    return true;
}

// The same with big numbers, for any value: the numerator and denominator of value * 10^scale,
// one exact division.
void ScaledDigitsBig(std::uint64_t significand, int lowBit, int scale, std::uint64_t& q,
                     int& beyondHalf) {
    BigNumber numerator(significand);
    BigNumber denominator(1);
    if (scale >= 0) {
        numerator.MultiplyByPowerOfTen(scale);
    } else {
        denominator.MultiplyByPowerOfTen(-scale);
    }
    if (lowBit >= 0) {
        numerator.ShiftLeft(lowBit);
    } else {
        denominator.ShiftLeft(-lowBit);
    }
    q = numerator.DivideWithSmallQuotient(denominator);
    numerator.ShiftLeft(1);
    beyondHalf = Compare(numerator, denominator);
}

void WriteDigits(std::uint64_t digits, DecimalDigits& d) {
    for (int i = kSignificantDigits - 1; i >= 0; --i) {
        d.digits[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
}

}  // namespace

DecimalDigits SignificantDigits(const Extended& value) {
    DecimalDigits d;
    d.negative = value.negative;
    if (value.IsZero()) {
        d.zero = true;
        return d;
    }
    const int lowBit = LowBitExponent(value);
    std::uint64_t digits = 0;
    if (LargeIntegerDigits(value.significand, lowBit, digits, d.exponent)) {
        if (digits == kTooManyDigits) {
            digits = kSmallestDigits;  // 999...9 carried into one more digit
            ++d.exponent;
        }
        WriteDigits(digits, d);
        return d;
    }
    // With b = floor(log2 |value|), E = floor(log10 |value|) is floor(b * log10(2)) or one more.
    // 1292913986 / 2^32 is log10(2) less 2.2 * 10^-11, which moves b * log10(2) by less than
    // 4 * 10^-7 over the whole extended range: the estimate below is E - 1, E or E + 1 (more
    // likely as b * log10(2) comes close to an integer for some b). The first try then has 17
    // to 19 digits, never more than 64 bits hold.
    const int log2 = 63 - __builtin_clzll(value.significand) + lowBit;
    int exponent = static_cast<int>((static_cast<std::int64_t>(log2) * 1292913986) >> 32) + 1;
    for (;;) {
        // The 18 digits are value * 10^(17 - E), rounded; a wrong estimate of E shows as too
        // many or too few digits and is corrected.
        const int scale = kSignificantDigits - 1 - exponent;
        std::uint64_t q = 0;
        int beyondHalf = 0;
        if (!ScaledDigits128(value.significand, lowBit, scale, q, beyondHalf)) {
            ScaledDigitsBig(value.significand, lowBit, scale, q, beyondHalf);
        }
        if (q >= kTooManyDigits) {
            ++exponent;
            continue;
        }
        if (q < kSmallestDigits) {
            --exponent;
            continue;
        }
        digits = RoundedToEven(q, beyondHalf);
        if (digits == kTooManyDigits) {
            digits = kSmallestDigits;
            ++exponent;
        }
        break;
    }
    d.exponent = exponent;
    WriteDigits(digits, d);
    return d;
}

}  // namespace tolvex
