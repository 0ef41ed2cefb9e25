#include "strops.h"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <cmath>
#include <string>

#include "errors.h"

namespace tolvex {
namespace {

void DropLeading(std::string_view& line, bool (*skip)(char)) {
    std::size_t n = 0;
    while (n < line.size() && skip(line[n])) {
        ++n;
    }
    line.remove_prefix(n);
}

std::string_view TakeLeading(std::string_view& line, bool (*take)(char)) {
    std::size_t n = 0;
    while (n < line.size() && take(line[n])) {
        ++n;
    }
    std::string_view taken = line.substr(0, n);
    line.remove_prefix(n);
    return taken;
}

// An optional leading "-", then digits with at most one "."; at least one digit.
bool IsDecimalNumber(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    bool digit = false;
    bool point = false;
    for (char c : text) {
        if (IsDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

locale_t ClassicLocale() {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
    return classic;
}

}  // namespace

std::string_view CutToken(std::string_view& line) {
    DropLeading(line, [](char c) { return c == ','; });
    DropLeading(line, IsBlank);
    return TakeLeading(line, [](char c) { return !IsBlank(c) && c != ','; });
}

std::int32_t CutInteger(std::string_view& line) {
    DropLeading(line, [](char c) { return static_cast<unsigned char>(c) < '0'; });
    std::string_view digits = TakeLeading(line, IsDigit);
    if (digits.empty()) {
        return 0;
    }
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) {
            return 0;
        }
    }
    return static_cast<std::int32_t>(value);
}

long double ConvertRealExact(std::string_view text) {
    if (!IsDecimalNumber(text)) {
        return 0.0L;
    }
    // glibc's strtold rounds correctly to the nearest extended value for any number of digits;
    // the text holds nothing but a sign, digits and a point, so no exponent, hexadecimal or
    // infinity syntax can reach it, and the C locale keeps "." the decimal point.
    thread_local std::string terminated;
    terminated.assign(text);
    errno = 0;
    long double value = strtold_l(terminated.c_str(), nullptr, ClassicLocale());
    // Underflow also sets ERANGE, but then the value is the nearest tiny or zero value, which
    // is what we want; only a value beyond the largest extended number is an overflow.
    if (std::isinf(value)) {
        throw FloatingPointOverflow();
    }
    return value;
}

long double ConvertReal(std::string_view text) {
    return ConvertRealExact(text);
}

long double CutReal(std::string_view& line) {
    DropLeading(line, [](char c) { return !IsDigit(c) && c != '-'; });
    return ConvertReal(
        TakeLeading(line, [](char c) { return IsDigit(c) || c == '.' || c == '-'; }));
}

}  // namespace tolvex
