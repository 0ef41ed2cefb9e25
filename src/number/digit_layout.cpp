#include "digit_layout.h"

#include <algorithm>
#include <string>

#include "unit_writer.h"

namespace tolvex {
namespace {

// d0.d1...dk E exponent, without the trailing zeros of the digits; the exponent zero-filled to
// `decimals` digits when there are at most 4 of them.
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
        out.append(d.digits + 1, static_cast<std::size_t>(last - 1));
    }
    out += 'E';
    const std::string exponent = std::to_string(d.exponent);
    if (decimals <= 4 && static_cast<int>(exponent.size()) < decimals) {
        out.append(static_cast<std::size_t>(decimals) - exponent.size(), '0');
    }
    out += exponent;
}

void AppendFixedPoint(std::string& out, const DecimalDigits& d, int decimals) {
    // The rounded result is the integer `units` times 10^-decimals; `kept` digits of the 18
    // reach the last printed place.
    std::string units;
    const int kept = d.exponent + 1 + decimals;
    if (!d.zero && kept >= 0) {
        const int taken = std::min(kept, kSignificantDigits);
        units.assign(d.digits, static_cast<std::size_t>(taken));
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
    const bool isZero = std::all_of(units.begin(), units.end(), [](char c) { return c == '0'; });
    if (units.size() < static_cast<std::size_t>(decimals) + 1) {
        units.insert(0, static_cast<std::size_t>(decimals) + 1 - units.size(), '0');
    }
    // Leading zeros left by the digit string (a value below one) go, but one integer digit stays.
    const std::size_t integerDigits = units.size() - static_cast<std::size_t>(decimals);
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
        out.append(units, integerDigits, static_cast<std::size_t>(decimals));
    }
}

}  // namespace

char* LayOutDigits(char* at, const DecimalDigits& d, int width, int decimals) {
    std::string text;
    if (!d.zero && d.exponent >= kSignificantDigits) {
        AppendExponentForm(text, d, decimals);
    } else {
        AppendFixedPoint(text, d, decimals);
    }
    return CopyPadded(at, text.data(), text.size(), width);
}

}  // namespace tolvex
