#pragma once

// The x87 80-bit long double of x86-64 Linux and glibc's conversions of it, as the reference the
// portable number core is compared with: strtold_l reads, "%Le" gives the exact digits, a cast
// rounds to double, and the printing rules are applied to those digits by integer arithmetic,
// a method of their own, so that the engine's digit layout is checked against something other
// than itself; with those, a data row's repair computed on long doubles. The tests and the fuzz
// targets share it. Only where long
// double is that format and glibc converts it (MinGW's long double is the same format, but its
// C library has no strtold_l and prints %Le its own way); elsewhere TOLVEX_HAS_X87_REFERENCE
// stays undefined and the comparisons are left out.

#include <cstdlib>  // which C library: __GLIBC__

#if defined(__x86_64__) && defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64 && \
    defined(__GLIBC__)
#define TOLVEX_HAS_X87_REFERENCE 1

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/data_row_repair.h"
#include "engine/strops.h"
#include "field_rules.h"
#include "number/extended.h"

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

// glibc's correctly rounded reading of a collected number text; false when it lies beyond the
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

// The first rounding: glibc's exact digits rounded to 18 significant ones, ties to even: the
// value is `mantissa` times 10^(exponent - 17), `mantissa` an 18-digit integer (0 for zero).
struct EighteenDigits {
    bool negative = false;
    std::uint64_t mantissa = 0;
    int exponent = 0;
};

inline EighteenDigits FirstRounding(long double value) {
    EighteenDigits d;
    d.negative = std::signbit(value);
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", value);
    const char* p = text;
    for (; *p != '\0' && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            d.mantissa = d.mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        }
    }
    d.exponent = std::atoi(p + 1);
    return d;
}

// The second rounding, half away from zero, done in integer arithmetic rather than on a digit
// string, so that the engine's digit-string layout is checked against a different method:
// the value times 10^decimals, rounded, is units = mantissa times 10^k, or mantissa divided by
// 10^-k with the remainder deciding. Below 10^18 the product fits 128 bits for up to 20
// decimals.
inline std::string FixedPoint(const EighteenDigits& d, int decimals) {
    unsigned __int128 units = d.mantissa;
    const int k = d.exponent - 17 + decimals;
    if (k >= 0) {
        for (int i = 0; i < k; ++i) {
            units *= 10;
        }
    } else if (k < -19) {
        units = 0;  // below a tenth of the last place: rounds to zero
    } else {
        unsigned __int128 divisor = 1;
        for (int i = 0; i < -k; ++i) {
            divisor *= 10;
        }
        const unsigned __int128 remainder = units % divisor;
        units = units / divisor + (2 * remainder >= divisor ? 1 : 0);
    }
    std::string digits;
    for (unsigned __int128 rest = units; rest > 0; rest /= 10) {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
    }
    if (digits.size() < static_cast<std::size_t>(decimals) + 1) {
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    }
    if (decimals > 0) {
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
    }
    return (d.negative && units != 0 ? "-" : "") + digits;
}

// From 10^18 up: glibc's own exponent text, "d.ddd...e+NN", with the point and trailing zeros
// dropped where no digit follows, the "+" and the exponent's leading zeros gone, then
// zero-filled to `decimals` digits when there are at most 4 of them.
inline std::string ExponentForm(long double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", value);
    std::string printed = text;
    const std::size_t e = printed.find('e');
    std::string mantissa = printed.substr(0, e);
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    if (mantissa.back() == '.') {
        mantissa.pop_back();
    }
    std::string exponent = std::to_string(std::atoi(printed.c_str() + e + 1));
    if (decimals <= 4 && static_cast<int>(exponent.size()) < decimals) {
        exponent.insert(0, static_cast<std::size_t>(decimals) - exponent.size(), '0');
    }
    return mantissa + "E" + exponent;
}

// "%w.df" on the x87 format's digits.
inline std::string Print(long double value, int width, int decimals) {
    const EighteenDigits d = FirstRounding(value);
    std::string text = d.mantissa != 0 && d.exponent >= 18 ? ExponentForm(value, decimals)
                                                           : FixedPoint(d, decimals);
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

// The text of a value with `decimals` decimals, exact when they reach its lowest bit.
inline std::string ExactText(long double value, int decimals) {
    char* printed = nullptr;
    const int size = asprintf(&printed, "%.*Lf", decimals, value);
    std::string text(printed, static_cast<std::size_t>(std::max(size, 0)));
    std::free(printed);
    return text;
}

// The first `count` significant digits of a nonzero value (1 to 40), rounded by glibc, as a
// plain decimal text: a short text near the value, of any magnitude.
inline std::string ShortText(long double value, int count) {
    char text[80];
    std::snprintf(text, sizeof text, "%.*Le", count - 1, value);
    std::string digits;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            digits += *p;
        }
    }
    const int exponent = std::atoi(p + 1);
    const int integerDigits = exponent + 1;
    std::string plain;
    if (integerDigits <= 0) {
        plain = "0." + std::string(static_cast<std::size_t>(-integerDigits), '0') + digits;
    } else if (integerDigits >= static_cast<int>(digits.size())) {
        plain = digits + std::string(static_cast<std::size_t>(integerDigits) - digits.size(), '0');
    } else {
        plain = digits.substr(0, static_cast<std::size_t>(integerDigits)) + "." +
                digits.substr(static_cast<std::size_t>(integerDigits));
    }
    return (std::signbit(value) ? "-" : "") + plain;
}

// A data row's repair on long doubles: each value read by strtold_l, double fields
// cast, products in double arithmetic, every field printed by the reference printing, in the
// order and widths the repaired rows use. `lead` is the last good row's Lead, and becomes this
// row's. False on an overflow, with `lead` kept.
inline bool Repair(std::string_view row, long double& lead, std::string& text) {
    long double values[11] = {};
    double stored[11] = {};
    bool flags[2] = {false, false};
    long double newLead = lead;
    if (HasDataRowShape(row)) {
        std::string_view rest = row;
        int count = 9;
        for (int i = 0; i < 11; ++i) {
            if (i == 9) {
                // X1, X2 and the flags only when anything but separators follows.
                std::size_t next = 0;
                while (next < rest.size() && !(rest[next] >= '0' && rest[next] <= '9') &&
                       rest[next] != '-') {
                    ++next;
                }
                if (next == rest.size()) {
                    break;
                }
                count = 11;
            }
            if (!Convert(rules::NumberToken(rest), values[i])) {
                return false;
            }
        }
        if (count == 11) {
            flags[0] = CutToken(rest) == "T";
            flags[1] = CutToken(rest) == "T";
        }
        newLead = values[0];
        for (int i = 1; i < count; ++i) {
            stored[i] = static_cast<double>(values[i]);
            // A4 and B4 as read are dropped, never stored.
            if (std::isinf(stored[i]) && i != 4 && i != 8) {
                return false;
            }
        }
    }
    // Fields: Lead, A1 A2 A3 (A4) B1 B2 B3 (B4) X1 X2; A1 and B1 change places.
    std::swap(stored[1], stored[5]);
    auto product = [](double a, double b, double& p) {
        p = a * b;
        if (std::isinf(p)) {
            return false;
        }
        if (!(p >= 0.0)) {
            p = 0.0;
        }
        return true;
    };
    if (!product(stored[1], stored[3], stored[4]) || !product(stored[5], stored[7], stored[8])) {
        return false;
    }
    static constexpr int kWidths[] = {7, 4, 2, 4, 3, 4, 2, 4, 3, 2, 2};
    static constexpr int kDecimals[] = {4, 3, 4, 4, 1, 3, 4, 4, 1, 2, 2};
    text = Print(newLead, kWidths[0], kDecimals[0]);
    for (int i = 1; i < 11; ++i) {
        text += ", " + Print(stored[i], kWidths[i], kDecimals[i]);
    }
    text += flags[0] ? ", T" : ", F";
    text += flags[1] ? ", T" : ", F";
    lead = newLead;
    return true;
}

inline std::string Hex(long double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%La", value);
    return text;
}

}  // namespace tolvex::x87

#endif
