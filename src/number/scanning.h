#pragma once

#include <cstdint>
#include <string_view>

#include "decimal_text.h"
#include "decimal_to_binary.h"
#include "extended.h"
#include "reading.h"

// Scanning the numbers of a line's fields: where the next number stands, the text it takes, its
// digits read without converting it, and the values it stands for. A number starts at the first
// digit or "-" (every other byte before it is passed over) and takes the run of digits, "." and
// "-" that follows; a run that is not a plain number (a second point, a "-" inside it) reads as
// zero. Inline where a data row's repair scans every number through it: kept in registers across
// the row, the scanned numbers cost no stores and loads.

namespace tolvex {

// A number's text as it was scanned, before it is converted. When `simple`, the text is a plain
// decimal number of 1 to 19 digits (DecimalPrefix::IsShort, leading zeros counted), and its
// value is exactly (negative ? -1 : 1) * digits / 10^decimals: callers that only print a number
// can print it from its digits without converting it.
struct ScannedReal {
    std::string_view text;
    std::uint64_t digits = 0;
    int decimals = 0;
    bool negative = false;
    bool simple = false;
};

// Takes the next number off the front of the line and leaves the byte that stopped it at the
// front.
inline ScannedReal ScanReal(std::string_view& line);
// The same for `rest`, what is left of a line that starts at `lineStart`: the bytes of the line
// before `rest` may be read too, so that the last number of a line longer than 16 bytes is
// read by one sixteen-byte load like the others.
inline ScannedReal ScanReal(std::string_view& rest, const char* lineStart);

// Takes the next number off the line exactly as ScanReal does and returns its text, without
// reading its digits: for a number that is passed over rather than used.
std::string_view ScanRealText(std::string_view& line);

// The scanned number's value rounded to the nearest extended value; zero for a text that is not
// a plain number. Throws FloatingPointOverflow when it lies beyond the extended range.
Extended ValueOf(const ScannedReal& number);

// ValueOf rounded once more, to the double a field stores, taken straight from the number's
// digits where that is proved. Throws FloatingPointOverflow when the value does not fit a double.
inline double DoubleValueOf(const ScannedReal& number);

namespace detail {

inline bool IsNumberByte(char c) {
    return (c >= '0' && c <= '9') || c == '-';
}

// Where the next number starts: past every byte that is neither a digit nor "-", the usual
// separator of a data row's fields passed in one step.
inline __attribute__((always_inline)) const char* NumberStart(const char* p, const char* end) {
    if (end - p >= 2 && p[0] == ',' && p[1] == ' ') {
        p += 2;
    }
    while (p != end && !IsNumberByte(*p)) {
        ++p;
    }
    return p;
}

// The number at `p` when the sixteen-byte read does not take it.
ScannedReal ScanLongerNumber(const char* p, const char* limit);

// ScanReal's number at `p`: the one the sixteen-byte load read, when it `took` it, or else the
// one the general reader reads, out of line. What is left of the line starts after it.
inline __attribute__((always_inline)) ScannedReal Scanned(std::string_view& line, const char* p,
                                                          bool took, const DecimalPrefix& read) {
    const char* end = line.data() + line.size();
    ScannedReal number;
    if (took) {
        number.text = std::string_view(p, static_cast<std::size_t>(read.end - p));
        number.digits = read.digits;
        number.decimals = read.decimals;
        number.negative = read.parts.negative;
        number.simple = true;  // at most 7 + 7 digits, and nothing after it to break the form
    } else {
        number = ScanLongerNumber(p, end);
    }
    const char* stop = number.text.data() + number.text.size();
    line = std::string_view(stop, static_cast<std::size_t>(end - stop));
    return number;
}

// DoubleValueOf for a number whose double the digits do not prove: its extended value rounded.
double ConvertedDouble(const ScannedReal& number);

}  // namespace detail

// The usual short number is read from one sixteen-byte load (ReadShortDecimal) where 17 bytes
// remain; any other by the general reader (ReadDecimalPrefix).
inline __attribute__((always_inline)) ScannedReal ScanReal(std::string_view& line) {
    const char* end = line.data() + line.size();
    const char* p = detail::NumberStart(line.data(), end);
    DecimalPrefix read;
    const bool took = ReadShortDecimal(p, end, read);
    return detail::Scanned(line, p, took, read);
}

// Near the line's end, the sixteen bytes before it are loaded instead (ReadShortDecimalBeforeEnd).
inline __attribute__((always_inline)) ScannedReal ScanReal(std::string_view& rest,
                                                           const char* lineStart) {
    const char* end = rest.data() + rest.size();
    const char* p = detail::NumberStart(rest.data(), end);
    DecimalPrefix read;
    const bool took = end - p >= 17           ? ReadShortDecimal(p, end, read)
                      : end - lineStart >= 16 ? ReadShortDecimalBeforeEnd(p, end, read)
                                              : false;
    return detail::Scanned(rest, p, took, read);
}

// A simple number's double from its digits in one multiplication (ScaledDigitsToDouble), a
// longer one's from its first 19 digits (LongNumberAsDouble), each where it is proved; the
// extended value decides the rest.
inline double DoubleValueOf(const ScannedReal& number) {
    double stored;
    if (number.simple
            ? ScaledDigitsToDouble(number.digits, number.decimals, number.negative, stored)
            : LongNumberAsDouble(number.text, stored)) {
        return stored;
    }
    return detail::ConvertedDouble(number);
}

}  // namespace tolvex
