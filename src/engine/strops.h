#pragma once

#include <cstdint>
#include <string_view>

#include "number/extended.h"
#include "number/reading.h"

// strops, the string operations: the field scanners. Each takes the next token or number off the
// front of a line, removes what it consumed (and what it skipped) and leaves the character that
// stopped it at the front. Character classes are decided on raw byte values: a blank is a byte
// of value 0 to 32, and bytes 128 to 255 are ordinary characters. The numbers' digits are read
// and converted by the number core (number/reading.h).

namespace tolvex {

inline bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The next token, delimited by blanks or commas. Commas are stripped only before the blanks,
// so "␣,x" yields an empty token and leaves ",x". The result views the line's own storage.
std::string_view CutToken(std::string_view& line);

// The next run of decimal digits as an integer, after skipping every byte below "0".
// 0 when the run is empty or beyond the 32-bit signed range; never negative.
std::int32_t CutInteger(std::string_view& line);

// CutInteger's value for a text given in pieces of any size, such as a long line read in parts.
class IntegerCutter {
  public:
    // Takes the next piece; false once the integer has ended and no more is needed.
    bool Take(std::string_view piece);
    std::int32_t Value() const { return tooLarge_ ? 0 : static_cast<std::int32_t>(value_); }

  private:
    bool inDigits_ = false;
    bool ended_ = false;
    bool tooLarge_ = false;
    std::int64_t value_ = 0;
};

// The next signed decimal number (an optional leading "-", digits and at most one "."), rounded
// to the nearest extended value; 0 when the collected text is not such a number. Throws
// FloatingPointOverflow when the number's value lies beyond the extended range.
Extended CutReal(std::string_view& line);

// A number text as CutReal collects it, before it is converted. When `simple`, the text is a
// plain decimal number of 1 to 19 digits (DecimalPrefix::IsShort, leading zeros counted), and
// its value is exactly (negative ? -1 : 1) * digits / 10^decimals: callers that only print a
// number can print it from its digits without converting it.
struct ScannedReal {
    std::string_view text;
    std::uint64_t digits = 0;
    int decimals = 0;
    bool negative = false;
    bool simple = false;
};

// Takes the next number off the line exactly as CutReal does, without converting it. Inline,
// below: a data row's repair scans its numbers through it, and kept in registers across the
// row, the scanned numbers cost no stores and loads.
inline ScannedReal ScanReal(std::string_view& line);
// The same for `rest`, what is left of a line that starts at `lineStart`: the bytes of the line
// before `rest` may be read too, so that the last number of a line longer than 16 bytes is
// read by one sixteen-byte load like the others.
inline ScannedReal ScanReal(std::string_view& rest, const char* lineStart);

// Takes the next number off the line exactly as CutReal does and returns its collected text,
// without reading its digits: for a number that is passed over rather than used.
std::string_view CutRealText(std::string_view& line);

// The value CutReal gives for a scanned number; throws as CutReal does.
Extended ValueOf(const ScannedReal& number);

namespace detail {

// Where CutReal's next number starts: past every byte that is neither a digit nor "-", the
// usual separator of a data row's fields passed in one step.
inline __attribute__((always_inline)) const char* NumberStart(const char* p, const char* end) {
    if (end - p >= 2 && p[0] == ',' && p[1] == ' ') {
        p += 2;
    }
    while (p != end && !IsDigit(*p) && *p != '-') {
        ++p;
    }
    return p;
}

// The number at `p` when the sixteen-byte read does not take it.
ScannedReal ScanLongerNumber(const char* p, const char* limit);

}  // namespace detail

namespace detail {

// ScanReal's number at `p`: the one the sixteen-byte load read, when it `took` it, or else the
// one the number core's general reader reads, out of line. What is left of the line starts
// after it.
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

}  // namespace detail

// The usual short number is read from one sixteen-byte load (ReadShortDecimal) where 17 bytes
// remain; any other by the number core's general reader.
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

}  // namespace tolvex
