#include <bit>
#include <cstdint>

#include "digit_layout.h"
#include "fixed_units.h"
#include "printing.h"
#include "unit_writer.h"

// The one way every fixed printing goes: the shortcuts that round straight to the printed
// decimals where they can prove the result, and the exact 18 digits laid out otherwise.

namespace tolvex {
namespace {

// Units that reach 10^17 or more, followed by `zeros` zeros: rare enough to print the general
// way, backwards into a buffer of its own, then copied behind the padding.
char* WriteUnitsWithZeros(char* at, std::uint64_t units, int zeros, int decimals, bool negative,
                          int width) {
    // At most 20 integer digits with the zeros, a point, 8 decimals and a sign.
    char buffer[64];
    char* end = buffer + sizeof buffer;
    char* start = PrintUnits(end, units, zeros, decimals);
    if (negative) {
        *--start = '-';
    }
    return CopyPadded(at, start, static_cast<std::size_t>(end - start), width);
}

// PrintFixed with the decimals known when compiled (0 to 4), so that every division by a power
// of ten becomes a multiplication.
template <int kDecimals>
inline __attribute__((always_inline)) char* PrintFixedWith(char* at, const Extended& value,
                                                           int width) {
    std::uint64_t units = 0;
    int zeros = 0;
    if (!FastUnits(value, kDecimals, units, zeros)) {
        return PrintFixedExact(at, value, width, kDecimals);
    }
    // Minus only for a value that does not print as zero, like the exact path.
    const bool negative = units != 0 && value.negative;
    if (zeros == 0) {
        return WriteUnits<kDecimals>(at, units, negative, width);
    }
    return WriteUnitsWithZeros(at, units, zeros, kDecimals, negative, width);
}

// Any other count of decimals: the shortcut up to 8 of them, the exact path beyond.
char* PrintFixedAnyDecimals(char* at, const Extended& value, int width, int decimals) {
    std::uint64_t units = 0;
    int zeros = 0;
    if (decimals < 0 || decimals > kMaxFastDecimals || !FastUnits(value, decimals, units, zeros)) {
        return PrintFixedExact(at, value, width, decimals);
    }
    return WriteUnitsWithZeros(at, units, zeros, decimals, units != 0 && value.negative, width);
}

}  // namespace

char* PrintFixedExact(char* at, const Extended& value, int width, int decimals) {
    return LayOutDigits(at, SignificantDigits(value), width, decimals);
}

char* PrintFixed(char* at, const Extended& value, int width, int decimals) {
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
        default:
            return PrintFixedAnyDecimals(at, value, width, decimals);
    }
}

// A double's value is an extended value, so the double printers are PrintFixed on it; the
// common doubles take a shortcut in 64-bit arithmetic first.
template <int kDecimals>
char* PrintFixedDoubleWith(char* at, double value, int width) {
    const auto raw = std::bit_cast<std::uint64_t>(value);
    std::uint64_t units = 0;
    if (DirectUnitsOfDouble(raw, kDecimals, units)) {
        return WriteUnits<kDecimals>(at, units, units != 0 && (raw >> 63) != 0, width);
    }
    return PrintFixedWith<kDecimals>(at, ExtendedFromDouble(value), width);
}
template char* PrintFixedDoubleWith<0>(char* at, double value, int width);
template char* PrintFixedDoubleWith<1>(char* at, double value, int width);
template char* PrintFixedDoubleWith<2>(char* at, double value, int width);
template char* PrintFixedDoubleWith<3>(char* at, double value, int width);
template char* PrintFixedDoubleWith<4>(char* at, double value, int width);

char* PrintFixedDouble(char* at, double value, int width, int decimals) {
    switch (decimals) {
        case 0:
            return PrintFixedDoubleWith<0>(at, value, width);
        case 1:
            return PrintFixedDoubleWith<1>(at, value, width);
        case 2:
            return PrintFixedDoubleWith<2>(at, value, width);
        case 3:
            return PrintFixedDoubleWith<3>(at, value, width);
        case 4:
            return PrintFixedDoubleWith<4>(at, value, width);
        default:
            return PrintFixedAnyDecimals(at, ExtendedFromDouble(value), width, decimals);
    }
}

}  // namespace tolvex
