#pragma once

// The x87 80-bit long double of x86-64 Linux and glibc's conversions of it, as the reference the
// portable number core is compared with: strtold_l reads, "%Le" prints the exact digits, a cast
// rounds to double. Only where long double is that format; elsewhere TOLVEX_HAS_X87_REFERENCE
// stays undefined and the comparisons are left out.

#if defined(__x86_64__) && defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64
#define TOLVEX_HAS_X87_REFERENCE 1

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/number/digit_layout.h"
#include "engine/number/extended.h"

namespace tolvex::x87 {

inline long double ToLongDouble(const Extended& value) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &value.significand, 8);
    const auto top =
        static_cast<std::uint16_t>(value.biasedExponent | (value.negative ? 0x8000 : 0));
    std::memcpy(bytes + 8, &top, 2);
    long double result;
    std::memcpy(&result, bytes, sizeof result);
    return result;
}

// The Extended holding a finite long double's bits; a pseudo-denormal (exponent 0 with the
// integer bit set, which no arithmetic produces) is taken as the normal value it equals.
inline Extended FromLongDouble(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    Extended result;
    std::memcpy(&result.significand, bytes, 8);
    std::uint16_t top;
    std::memcpy(&top, bytes + 8, 2);
    result.biasedExponent = top & 0x7FFF;
    result.negative = (top & 0x8000) != 0;
    if (result.biasedExponent == 0 && (result.significand >> 63) != 0) {
        result.biasedExponent = 1;
    }
    return result;
}

// The number rule, written out here on its own: an optional "-", digits, at most one ".", at
// least one digit.
inline bool IsPlainNumber(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    bool digit = false;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

inline locale_t ClassicLocale() {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
    return classic;
}

// glibc's correctly rounded reading, for a collected number text; false when it lies beyond the
// extended range. A text that is not a number reads as 0.
inline bool Convert(std::string_view text, long double& value) {
    value = 0.0L;
    if (!IsPlainNumber(text)) {
        return true;
    }
    const std::string terminated(text);
    value = strtold_l(terminated.c_str(), nullptr, ClassicLocale());
    return !std::isinf(value);
}

// glibc's exact digits rounded to 18 significant ones, ties to even, laid out as the engine lays
// out its own.
inline DecimalDigits Digits(long double value) {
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

inline std::string Print(long double value, int width, int decimals) {
    std::string text(static_cast<std::size_t>(64 + std::max(width, 0) + std::max(decimals, 0)),
                     '\0');
    char* end = LayOutDigits(text.data(), Digits(value), width, decimals);
    text.resize(static_cast<std::size_t>(end - text.data()));
    return text;
}

// The text of a value with `decimals` decimals, exact when they reach its lowest bit.
inline std::string ExactText(long double value, int decimals) {
    const int size = std::snprintf(nullptr, 0, "%.*Lf", decimals, value);
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*Lf", decimals, value);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

inline std::string Hex(long double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%La", value);
    return text;
}

}  // namespace tolvex::x87

#endif
