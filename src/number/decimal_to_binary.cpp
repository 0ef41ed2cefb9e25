#include "decimal_to_binary.h"

#include <algorithm>
#include <array>
#include <bit>

#include "big_number.h"
#include "digit_tables.h"
#include "reading.h"
#include "reciprocals.h"

namespace tolvex {
namespace {

using u128 = unsigned __int128;

constexpr int kMaxLeadingDigits = 19;  // 10^19 - 1 < 2^64

constexpr Extended FromTopBit(std::uint64_t significand, int topExponent, bool negative) {
    return {significand, topExponent + kExtendedBias, negative};
}

// w * 5^e * 2^e: the product w * 5^e is exact in 128 bits (w < 2^64, 5^27 < 2^63), so its top
// 64 bits and the exact remainder below them give the correctly rounded value, ties included.
Extended Multiplied(std::uint64_t w, int e, bool negative) {
    const u128 product = static_cast<u128>(w) * kPowersOfFive[e];
    const auto high = static_cast<std::uint64_t>(product >> 64);
    const int bits = high != 0 ? 128 - __builtin_clzll(high)
                               : 64 - __builtin_clzll(static_cast<std::uint64_t>(product));
    if (bits <= 64) {
        const auto exact = static_cast<std::uint64_t>(product) << (64 - bits);
        return FromTopBit(exact, bits - 1 + e, negative);
    }
    const int dropped = bits - 64;
    auto kept = static_cast<std::uint64_t>(product >> dropped);
    const u128 rest = product & ((static_cast<u128>(1) << dropped) - 1);
    const u128 half = static_cast<u128>(1) << (dropped - 1);
    int topExponent = 63 + dropped + e;
    if (rest > half || (rest == half && (kept & 1) != 0)) {
        if (++kept == 0) {
            kept = kIntegerBit;
            ++topExponent;
        }
    }
    return FromTopBit(kept, topExponent, negative);
}

// The inverse of 5^q modulo 2^64 (5^q is odd): w * inverse, modulo 2^64, is w / 5^q when 5^q
// divides w, and above the largest quotient (2^64 - 1) / 5^q otherwise, as multiplying by the
// inverse maps the multiples of 5^q, and only them, onto 0 to that quotient. The divisibility
// test of Torbjorn Granlund and Peter L. Montgomery, "Division by Invariant Integers using
// Multiplication" (PLDI 1994), section 9.
struct Divisibility {
    std::uint64_t inverse = 0;
    std::uint64_t largestQuotient = 0;
};

constexpr std::array<Divisibility, kMaxScaleExponent + 1> kDivisibility = [] {
    std::array<Divisibility, kMaxScaleExponent + 1> table{};
    for (int q = 0; q <= kMaxScaleExponent; ++q) {
        // Newton's iteration doubles the correct low bits each time, from the 3 of a * a = 1
        // (mod 8) for every odd a.
        const std::uint64_t a = kPowersOfFive[q];
        std::uint64_t inverse = a;
        for (int i = 0; i < 5; ++i) {
            inverse *= 2 - a * inverse;
        }
        table[q] = {inverse, ~0ULL / a};
    }
    return table;
}();
static_assert(kDivisibility[27].inverse * kPowersOfFive[27] == 1);

// w / 10^q = w / 5^q * 2^-q, for 1 <= q <= 27, by the approach of the Eisel-Lemire algorithm
// (Daniel Lemire, "Number Parsing at a Gigabyte per Second", Software: Practice and Experience,
// 2021, after Michael Eisel): multiply by a truncated 128-bit reciprocal of the power of five and
// keep the result only where the truncation provably cannot change the rounding; here for the
// extended format's 64-bit significand, with an exact quotient recognised by the divisibility
// test above instead of left to the exact conversion.
//
// w is moved up to its top bit (w' = w * 2^z) and multiplied by the cut-off reciprocal R of
// 5^q: P = w' * R, 192 bits, approximates the exact P* = w' * 2^(128+s) / 5^q from below, and
// as R < 2^(128+s) / 5^q < R + 1, P < P* < P + w' < P + 2^64.
//
// P >= 2^63 * 2^127 has its top bit at 191 or 190; the significand is the 64 bits from there and
// the L = 128 or 127 bits below them are the remainder r. P* has the same significand and rounds
// the same way as P whenever adding less than 2^64 to r can neither carry into the significand
// nor cross the half 2^(L-1):
//   - r + 2^64 <= 2^(L-1): r* stays below the half, the value rounds down;
//   - 2^(L-1) <= r and r + 2^64 <= 2^L: r* lies from the half up to below the next unit, and it
//     is above the half, the value rounds up. It is never exactly the half: w / 10^q is
//     either not a binary fraction at all (5^q does not divide w) or it is m / 2^q with
//     m = w / 5^q < 2^64, which has at most 64 significant bits, while a tie needs 65.
// What is left is nearly always an exact quotient. The significand bits of w / 10^q are
// w * 2^k / 5^q for a k >= 0 (w / 10^q < 2^64 / 10^q has its top bit below 64 - 3.3q, so at
// 63 - q or below), so r* / 2^L is the fraction of it, some j / 5^q. With j = 0 the quotient is
// exact and P, a little below P*, lies just under the next unit; it is then m * 2^-q with m = w /
// 5^q. Otherwise j / 5^q is 1 / 5^q or more from 0 and 1, and 1 / (2 * 5^q) or more from the half,
// while the slack is 2^64 / 2^L, at most 2^-63: only for q = 27, where 1 / (2 * 5^27) is about
// 0.6 * 2^-63, can a fraction lie that close to the half, with j = (5^27 +- 1) / 2. Five w below
// 2^64 have such a remainder, and the truncated product decides each of them (the tests show
// it); anything else left undecided goes back to the caller.
bool Divided(std::uint64_t w, int q, bool negative, Extended& value) {
    const Reciprocal& reciprocal = kReciprocals[q];
    const int z = __builtin_clzll(w);
    const std::uint64_t normalized = w << z;
    const u128 low = static_cast<u128>(normalized) * reciprocal.low;
    const u128 top = static_cast<u128>(normalized) * reciprocal.high + (low >> 64);
    const auto p2 = static_cast<std::uint64_t>(top >> 64);
    const auto p1 = static_cast<std::uint64_t>(top);
    const auto p0 = static_cast<std::uint64_t>(low);
    // The remainder doubled when L is 127, so that both cases compare on the same scale, with
    // the slack doubled alike. Which case it is follows no pattern, so it is selected by shifts
    // rather than branched on.
    const int shift = 1 - static_cast<int>(p2 >> 63);  // 0 when L is 128
    const int remainderBits = 128 - shift;
    std::uint64_t significand = (p2 << shift) | ((p1 >> 63) & static_cast<std::uint64_t>(shift));
    const u128 rest = ((static_cast<u128>(p1) << 64) | p0) << shift;
    const u128 slack = static_cast<u128>(1) << (64 + shift);
    const u128 half = static_cast<u128>(1) << 127;
    const bool down = rest <= half - slack;
    const bool up = rest >= half && rest - half <= half - slack;
    if (!down && !up) {
        const Divisibility& divisibility = kDivisibility[q];
        const std::uint64_t m = w * divisibility.inverse;
        if (m > divisibility.largestQuotient) {
            return false;
        }
        const int zeros = __builtin_clzll(m);
        value = FromTopBit(m << zeros, 63 - zeros - q, negative);
        return true;
    }
    int topExponent = 63 + remainderBits - 128 - reciprocal.shift - z - q;
    if (up && ++significand == 0) {
        significand = kIntegerBit;
        ++topExponent;
    }
    value = FromTopBit(significand, topExponent, negative);
    return true;
}

}  // namespace

bool ScaledDigitsToExtended(std::uint64_t w, int exponent, bool negative, Extended& value) {
    if (w == 0) {
        value = Extended{0, 0, negative};
        return true;
    }
    if (exponent >= 0) {
        value = Multiplied(w, exponent, negative);
        return true;
    }
    return Divided(w, -exponent, negative, value);
}

namespace {

// The value of a run of decimal digits, w * 10^count + their value (the caller keeps it within
// 19 digits).
std::uint64_t WithDigits(std::uint64_t w, std::string_view digits) {
    for (char c : digits) {
        w = w * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return w;
}

bool AnyNonZero(std::string_view digits) {
    return digits.find_first_not_of('0') != std::string_view::npos;
}

// The significant digits of a number, as two runs (the second empty when the number is below
// 1), and the power of ten of the first: false when there is no significant digit.
struct SignificantRuns {
    std::string_view first;
    std::string_view second;
    std::int64_t firstPower = 0;
};

bool FindSignificantRuns(const DecimalParts& number, SignificantRuns& runs) {
    const std::size_t integerStart = number.integer.find_first_not_of('0');
    if (integerStart != std::string_view::npos) {
        runs.first = number.integer.substr(integerStart);
        runs.second = number.fraction;
        runs.firstPower = static_cast<std::int64_t>(runs.first.size()) - 1;
        return true;
    }
    const std::size_t fractionStart = number.fraction.find_first_not_of('0');
    if (fractionStart == std::string_view::npos) {
        return false;
    }
    runs.first = number.fraction.substr(fractionStart);
    runs.firstPower = -static_cast<std::int64_t>(fractionStart) - 1;
    return true;
}

}  // namespace

Extended ScaledDigitsValue(std::uint64_t w, int exponent, bool negative) {
    Extended value;
    return ScaledDigitsToExtended(w, exponent, negative, value)
               ? value
               : ExactScaledDigits(w, exponent, negative);
}

Extended ExactScaledDigits(std::uint64_t w, int exponent, bool negative) {
    // w's digits and zeros for a positive exponent, or for a negative one the digits with zeros
    // before them, enough for a point -exponent places from the end: never more than 20 + 27.
    char text[20 + kMaxScaleExponent];
    char* const end = text + sizeof text;
    char* first = end - std::max(exponent, 0);
    std::fill(first, end, '0');
    do {
        *--first = static_cast<char>('0' + w % 10);
        w /= 10;
    } while (w != 0);
    const auto decimals = static_cast<std::size_t>(std::max(-exponent, 0));
    while (static_cast<std::size_t>(end - first) < decimals) {
        *--first = '0';
    }
    const std::string_view digits(first, static_cast<std::size_t>(end - first));
    const DecimalParts parts{negative, digits.substr(0, digits.size() - decimals),
                             digits.substr(digits.size() - decimals)};
    Extended value;
    DecimalToExtended(parts, value);  // below 10^47: never beyond the range
    return value;
}

bool FindLeadingDigits(const DecimalParts& number, LeadingDigits& leading) {
    SignificantRuns runs;
    if (!FindSignificantRuns(number, runs)) {
        return false;
    }
    const std::size_t fromFirst = std::min<std::size_t>(runs.first.size(), kMaxLeadingDigits);
    const std::size_t fromSecond =
        std::min<std::size_t>(runs.second.size(), kMaxLeadingDigits - fromFirst);
    leading.w = WithDigits(WithDigits(0, runs.first.substr(0, fromFirst)),
                           runs.second.substr(0, fromSecond));
    leading.exponent = static_cast<int>(
        std::clamp<std::int64_t>(runs.firstPower + 1 - static_cast<std::int64_t>(fromFirst) -
                                     static_cast<std::int64_t>(fromSecond),
                                 -1'000'000'000, 1'000'000'000));
    leading.more =
        AnyNonZero(runs.first.substr(fromFirst)) || AnyNonZero(runs.second.substr(fromSecond));
    return true;
}

namespace {

constexpr int kMaxWideDigits = 38;  // 10^38 - 1 < 2^127

int LeadingZeros128(u128 w) {
    const auto high = static_cast<std::uint64_t>(w >> 64);
    return high != 0 ? __builtin_clzll(high) : 64 + __builtin_clzll(static_cast<std::uint64_t>(w));
}

// The integer p2 * 2^128 + p1 * 2^64 + p0, plus a fraction of its lowest bit that is nonzero
// when `sticky`, times 2^lowExponent, rounded to the nearest extended value, ties to even. The
// integer is moved up until its top bit is bit 191: the top word is then the significand cut
// off, and the two below it, against their half 2^127, decide the rounding. A fraction below
// the lowest bit can only matter where those words are exactly the half, a tie it breaks
// upwards; below the half they stay below it, since the half is a whole number of lowest bits.
Extended Rounded192(std::uint64_t p2, std::uint64_t p1, std::uint64_t p0, bool sticky,
                    int lowExponent, bool negative) {
    int shifted = 0;
    while (p2 == 0) {  // the integer is never 0: at most two steps
        p2 = p1;
        p1 = p0;
        p0 = 0;
        shifted += 64;
    }
    const int s = __builtin_clzll(p2);
    if (s > 0) {
        p2 = (p2 << s) | (p1 >> (64 - s));
        p1 = (p1 << s) | (p0 >> (64 - s));
        p0 <<= s;
        shifted += s;
    }
    int topExponent = lowExponent - shifted + 191;
    constexpr std::uint64_t kHalf = 1ULL << 63;
    const bool aboveHalf = p1 > kHalf || (p1 == kHalf && (p0 != 0 || sticky));
    const bool atHalf = p1 == kHalf && p0 == 0 && !sticky;
    if (aboveHalf || (atHalf && (p2 & 1) != 0)) {
        if (++p2 == 0) {
            p2 = kIntegerBit;
            ++topExponent;
        }
    }
    return FromTopBit(p2, topExponent, negative);
}

}  // namespace

Extended WideScaledDigitsToExtended(u128 w, int exponent, bool negative) {
    if (w == 0) {
        return Extended{0, 0, negative};
    }
    if (exponent >= 0) {
        // w * 5^e * 2^e, with w * 5^e exact in three words.
        const std::uint64_t five = kPowersOfFive[exponent];
        const u128 low = static_cast<u128>(static_cast<std::uint64_t>(w)) * five;
        const u128 high = static_cast<u128>(static_cast<std::uint64_t>(w >> 64)) * five;
        const u128 middle = (low >> 64) + static_cast<std::uint64_t>(high);
        return Rounded192(
            static_cast<std::uint64_t>(high >> 64) + static_cast<std::uint64_t>(middle >> 64),
            static_cast<std::uint64_t>(middle), static_cast<std::uint64_t>(low), false, exponent,
            negative);
    }
    // w / 10^q = (w * 2^z / 5^q) * 2^(-z-q), with w * 2^z from 2^127 up: divided by 5^q < 2^63,
    // the quotient has 65 bits or more, so all 64 bits kept are the quotient's, and the
    // remainder only says whether anything lies below them.
    const int q = -exponent;
    const int z = LeadingZeros128(w);
    const u128 numerator = w << z;
    const std::uint64_t five = kPowersOfFive[q];
    const u128 quotient = numerator / five;
    const bool inexact = numerator - quotient * five != 0;
    return Rounded192(0, static_cast<std::uint64_t>(quotient >> 64),
                      static_cast<std::uint64_t>(quotient), inexact, -z - q, negative);
}

bool FindWideLeadingDigits(const DecimalParts& number, WideLeadingDigits& leading) {
    SignificantRuns runs;
    if (!FindSignificantRuns(number, runs)) {
        return false;
    }
    // No more digits than keep the exponent, firstPower + 1 - taken, from -27 up.
    const std::int64_t allowed =
        std::min<std::int64_t>(kMaxWideDigits, runs.firstPower + 1 + kMaxScaleExponent);
    if (allowed < 1) {
        return false;
    }
    const auto limit = static_cast<std::size_t>(allowed);
    const std::size_t fromFirst = std::min(runs.first.size(), limit);
    const std::size_t fromSecond = std::min(runs.second.size(), limit - fromFirst);
    const std::size_t taken = fromFirst + fromSecond;
    // The digits as two halves of at most 19, each gathered in 64 bits.
    const std::string_view first = runs.first.substr(0, fromFirst);
    const std::string_view second = runs.second.substr(0, fromSecond);
    const std::size_t highCount = std::min<std::size_t>(taken, kMaxLeadingDigits);
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    if (highCount <= first.size()) {
        high = WithDigits(0, first.substr(0, highCount));
        low = WithDigits(WithDigits(0, first.substr(highCount)), second);
    } else {
        high = WithDigits(WithDigits(0, first), second.substr(0, highCount - first.size()));
        low = WithDigits(0, second.substr(highCount - first.size()));
    }
    const std::size_t lowCount = taken - highCount;
    const std::int64_t exponent = runs.firstPower + 1 - static_cast<std::int64_t>(taken);
    if (exponent > kMaxScaleExponent) {
        return false;
    }
    leading.w = static_cast<u128>(high) * kPowersOfTen[lowCount] + low;
    leading.exponent = static_cast<int>(exponent);
    leading.more =
        AnyNonZero(runs.first.substr(fromFirst)) || AnyNonZero(runs.second.substr(fromSecond));
    return true;
}

namespace {

// numerator / denominator rounded to the nearest extended value. The value's bits are found by
// an exact division scaled so that its quotient is the significand: its lowest bit is worth
// 2^(e-63) for a value in [2^e, 2^(e+1)), or 2^-16445 for a subnormal; the remainder then
// decides the rounding, compared with half the divisor.
bool RoundQuotient(BigNumber numerator, BigNumber denominator, Extended& value) {
    int log2 = numerator.BitLength() - denominator.BitLength();  // floor(log2) or one more
    {
        BigNumber scaledNumerator = numerator;
        BigNumber scaledDenominator = denominator;
        if (log2 >= 0) {
            scaledDenominator.ShiftLeft(log2);
        } else {
            scaledNumerator.ShiftLeft(-log2);
        }
        if (Compare(scaledNumerator, scaledDenominator) < 0) {
            --log2;
        }
    }
    if (log2 > kLargestBiasedExponent - kExtendedBias) {
        return false;
    }
    int lowBit = std::max(log2 - 63, kSmallestLowBitExponent);
    if (lowBit <= 0) {
        numerator.ShiftLeft(-lowBit);
    } else {
        denominator.ShiftLeft(lowBit);
    }
    std::uint64_t significand = numerator.DivideWithSmallQuotient(denominator);
    numerator.ShiftLeft(1);  // twice the remainder, against the divisor
    const int beyondHalf = Compare(numerator, denominator);
    if (beyondHalf > 0 || (beyondHalf == 0 && (significand & 1) != 0)) {
        if (++significand == 0) {
            significand = kIntegerBit;
            ++lowBit;
        }
    }
    value.significand = significand;
    value.biasedExponent = significand >= kIntegerBit ? lowBit + 63 + kExtendedBias : 0;
    return value.biasedExponent <= kLargestBiasedExponent;
}

}  // namespace

bool DecimalToExtended(const DecimalParts& number, Extended& value) {
    value = Extended{0, 0, number.negative};
    SignificantRuns runs;
    if (!FindSignificantRuns(number, runs) || runs.firstPower < kVanishingPower) {
        return true;
    }
    if (runs.firstPower >= kOverflowingPower) {
        return false;
    }
    BigNumber digits;
    std::size_t taken = 0;
    for (std::string_view* run : {&runs.first, &runs.second}) {
        const std::size_t count = std::min(run->size(), kDigitsThatMatter - taken);
        digits.AppendDigits(run->substr(0, count));
        run->remove_prefix(count);
        taken += count;
    }
    auto exponent = static_cast<int>(runs.firstPower + 1 - static_cast<std::int64_t>(taken));
    if (AnyNonZero(runs.first) || AnyNonZero(runs.second)) {
        digits.MultiplyAdd(10, 1);
        --exponent;
    }
    BigNumber denominator(1);
    if (exponent >= 0) {
        digits.MultiplyByPowerOfTen(exponent);
    } else {
        denominator.MultiplyByPowerOfTen(-exponent);
    }
    return RoundQuotient(std::move(digits), std::move(denominator), value);
}

}  // namespace tolvex
