#include "strops.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cstdint>

#include "number/reading.h"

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

bool IntegerCutter::Take(std::string_view piece) {
    for (char c : piece) {
        if (ended_) {
            break;
        }
        if (!inDigits_ && static_cast<unsigned char>(c) < '0') {
            continue;
        }
        inDigits_ = true;
        if (!IsDigit(c)) {
            ended_ = true;
        } else {
            value_ = value_ * 10 + (c - '0');
            // Beyond the range the value is 0, whatever digits follow.
            tooLarge_ = value_ > INT32_MAX;
            ended_ = tooLarge_;
        }
    }
    return !ended_;
}

// A number that the sixteen-byte read leaves: read by the number core as far as it keeps the
// plain form, then, when a second point or an inner "-" breaks the form, on through every
// digit, "." and "-" (which makes it read as zero).
ScannedReal detail::ScanLongerNumber(const char* p, const char* limit) {
    ScannedReal number;
    const DecimalPrefix read = ReadDecimalPrefix(p, limit);
    const char* end = read.end;
    bool plain = true;
    if (end != limit && (*end == '.' || *end == '-')) {
        plain = false;
        while (end != limit && (IsDigit(*end) || *end == '.' || *end == '-')) {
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

// A simple number is w / 10^q with w < 2^64 and q <= 19, converted from those; every other
// number from its text.
Extended ValueOf(const ScannedReal& number) {
    return number.simple ? ScaledDigitsValue(number.digits, -number.decimals, number.negative)
                         : ConvertReal(number.text);
}

namespace {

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
    while (p != end && (IsDigit(*p) || *p == '.' || *p == '-')) {
        ++p;
    }
    return p;
}

}  // namespace

std::string_view CutRealText(std::string_view& line) {
    const char* end = line.data() + line.size();
    const char* p = detail::NumberStart(line.data(), end);
    const char* stop = NumberTextEnd(p, end);
    line = std::string_view(stop, static_cast<std::size_t>(end - stop));
    return std::string_view(p, static_cast<std::size_t>(stop - p));
}

Extended CutReal(std::string_view& line) {
    return ValueOf(ScanReal(line));
}

}  // namespace tolvex
