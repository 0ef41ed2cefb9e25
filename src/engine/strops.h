#pragma once

#include <cstdint>
#include <string_view>

#include "number/extended.h"

// strops, the string operations: the field scanners. Each takes the next token or number off the
// front of a line, removes what it consumed (and what it skipped) and leaves the character that
// stopped it at the front. Character classes are decided on raw byte values: a blank is a byte
// of value 0 to 32, and bytes 128 to 255 are ordinary characters. CutReal's number is scanned
// and converted by the number core (number/scanning.h).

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
// FloatingPointOverflow when the number's value lies beyond the extended range. ScanReal
// (number/scanning.h) takes the same number off the line without converting it.
Extended CutReal(std::string_view& line);

}  // namespace tolvex
