#include <array>
#include <cstdint>

#include "digit_tables.h"
#include "printing.h"
#include "unit_writer.h"

// Printing a number straight from the digits of its text, without converting it.

namespace tolvex {
namespace {

// Scaling w * 10^-q (q from 0 to 27, w below 10^15) to units of 10^-d (d from 0 to 4) as one
// multiplication and shift, units = w * multiplier >> shift: division by a constant as Torbjorn
// Granlund and Peter L. Montgomery, "Division by Invariant Integers using Multiplication" (PLDI
// 1994), do it, with a multiplier wide enough for every w below 10^15.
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

}  // namespace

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

}  // namespace tolvex
