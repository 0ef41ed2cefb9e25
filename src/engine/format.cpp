#include "format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

}  // namespace

void AppendFixedExact(std::string& out, long double value, int width, int decimals) {
    std::size_t start = out.size();
    DecimalDigits d = SignificantDigits(value);
    if (!d.zero && d.exponent >= kSignificantDigits) {
        AppendExponentForm(out, d, decimals);
    } else {
        AppendFixedPoint(out, d, decimals);
    }
    PadLeft(out, start, width);
}

void AppendFixed(std::string& out, long double value, int width, int decimals) {
    AppendFixedExact(out, value, width, decimals);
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
