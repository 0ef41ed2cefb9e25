#include "scanning.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tolvex {
namespace {

bool IsNumberTextByte(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Where the run of digits, "." and "-" that starts at `p` stops, at `end` at the latest.
// Sixteen bytes at a time while sixteen remain, then one at a time.
const char* NumberTextEnd(const char* p, const char* end) {
#ifdef __SSE2__
    // Signed comparisons: bytes from 128 up are negative, below "-" and outside the run.
    const __m128i belowMinus = _mm_set1_epi8('-' - 1);
    const __m128i aboveNine = _mm_set1_epi8('9' + 1);
    const __m128i slash = _mm_set1_epi8('/');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i inRange =
            _mm_and_si128(_mm_cmpgt_epi8(bytes, belowMinus), _mm_cmpgt_epi8(aboveNine, bytes));
        // "-", "." and the digits are the range from 0x2D to 0x39 but for "/".
        const __m128i taken = _mm_andnot_si128(_mm_cmpeq_epi8(bytes, slash), inRange);
        const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(taken)) & 0xFFFF;
        if (others != 0) {
            return p + __builtin_ctz(others);
        }
    }
#endif
    while (p != end && IsNumberTextByte(*p)) {
        ++p;
    }
    return p;
}

}  // namespace

// A number that the sixteen-byte read leaves: read by ReadDecimalPrefix as far as it keeps the
// plain form, then, when a second point or an inner "-" breaks the form, on through every
// digit, "." and "-" (which makes it read as zero).
ScannedReal detail::ScanLongerNumber(const char* p, const char* limit) {
    ScannedReal number;
    const DecimalPrefix read = ReadDecimalPrefix(p, limit);
    const char* end = read.end;
    bool plain = true;
    if (end != limit && (*end == '.' || *end == '-')) {
        plain = false;
        while (end != limit && IsNumberTextByte(*end)) {
            ++end;
        }
    }
    number.text = std::string_view(p, static_cast<std::size_t>(end - p));
    number.digits = read.digits;
    number.decimals = read.decimals;
    number.negative = read.parts.negative;
    number.simple = plain && read.IsShort();
    return number;
}

std::string_view ScanRealText(std::string_view& line) {
    const char* end = line.data() + line.size();
    const char* p = detail::NumberStart(line.data(), end);
    const char* stop = NumberTextEnd(p, end);
    line = std::string_view(stop, static_cast<std::size_t>(end - stop));
    return std::string_view(p, static_cast<std::size_t>(stop - p));
}

// A simple number is w / 10^q with w < 2^64 and q <= 19, converted from those; every other
// number from its text.
Extended ValueOf(const ScannedReal& number) {
    return number.simple ? ScaledDigitsValue(number.digits, -number.decimals, number.negative)
                         : ConvertReal(number.text);
}

// An extended value that rounds beyond the largest double does not fit.
double detail::ConvertedDouble(const ScannedReal& number) {
    double stored;
    if (!RoundToDouble(ValueOf(number), stored)) {
        throw FloatingPointOverflow();
    }
    return stored;
}

}  // namespace tolvex
