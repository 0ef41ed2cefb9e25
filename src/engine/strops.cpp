#include "strops.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "errors.h"
#include "number/decimal_to_binary.h"
#include "number/digit_tables.h"

namespace tolvex {
namespace {

// The scanners load eight or sixteen bytes as one word and read its lowest byte as the first.
static_assert(std::endian::native == std::endian::little,
              "the scanners read words whose lowest byte comes first in memory");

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

namespace {

constexpr int kMaxFastDigits = 19;  // 10^19 - 1 < 2^64

// The value of eight digit bytes already reduced to 0 to 9, the first byte (the lowest in
// memory, so the lowest in a little-endian load) the most significant digit: neighbouring
// digits are paired (10a + b), then pairs of pairs (100ab + cd), then the two halves
// (10^4 abcd + efgh). No lane overflows its width at any step, as each holds at most 9,999.
std::uint64_t EightDigitsValue(std::uint64_t digits) {
    digits = digits * 10 + (digits >> 8);
    constexpr std::uint64_t kLanes = 0x000000FF000000FF;
    constexpr std::uint64_t kHigh = 100 + (1000000ULL << 32);
    constexpr std::uint64_t kLow = 1 + (10000ULL << 32);
    return ((digits & kLanes) * kHigh + ((digits >> 16) & kLanes) * kLow) >> 32;
}

// Eight bytes XORed with "0" each: a digit byte (0x30 to 0x39) has become 0 to 9. Returns the
// bytes that were not digits, marked by their top bit. Any such byte keeps or gains its top
// bit: either it had it (128 and up), or its low seven bits are 10 or more and adding 0x76
// reaches 0x80. That sum stays below 0x100, so no lane carries into the next.
inline std::uint64_t OtherBytes(std::uint64_t digits) {
    return (digits | ((digits & 0x7F7F7F7F7F7F7F7FULL) + 0x7676767676767676ULL)) &
           0x8080808080808080ULL;
}

// The value of the first `count` (0 to 7) digits of eight bytes reduced to 0 to 9. Shifting
// them to the top brings in zeros, read as leading zeros, below; the shift is done in two steps
// so that a count of 0 gives 0 rather than an undefined shift by 64.
inline std::uint64_t LeadingDigitsValue(std::uint64_t digits, int count) {
    return EightDigitsValue((digits << 1) << (63 - 8 * count));
}

// The usual number: an optional "-", at most 7 integer digits and, after a point, at most 7
// decimals, followed within the 16 bytes at `p` by the byte that ends it. One 16-byte load
// tells the digits, points and minus signs apart, so that where the number ends (and so where
// the next one starts) is found in a few steps on bit masks; its digits are read after that,
// off the way from one number to the next. False, with nothing read, when fewer than 17 bytes
// remain before `limit` (the decimals are read as eight bytes, which may reach the 17th),
// when either run of digits is longer, when there is no digit, when the number or the byte
// that ends it lies beyond the 16 bytes, or when the number goes on with a second point or a
// "-"; the caller then scans the usual way.
#ifdef __SSE2__
inline __attribute__((always_inline)) bool ScanWindow(const char* p, const char* limit,
                                                      ScannedReal& number, const char*& stop) {
    if (limit - p < 17) {
        return false;
    }
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Signed comparisons: bytes from 128 up are negative, so never digits.
    const __m128i digits = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                         _mm_cmpgt_epi8(_mm_set1_epi8('9' + 1), bytes));
    const auto digitBits = static_cast<unsigned>(_mm_movemask_epi8(digits));
    const auto pointBits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'))));
    const auto minusBits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'))));
    const unsigned negative = minusBits & 1;
    // A bit for every byte from the first digit's place on that is not a digit; the bits past
    // the window are all set, so a run of digits always ends, at the window's end at the latest.
    const unsigned others = ~digitBits >> negative;
    const int integerDigits = __builtin_ctz(others);
    if (integerDigits > 7) {
        return false;
    }
    int end = static_cast<int>(negative) + integerDigits;
    int fractionDigits = 0;
    if (((pointBits >> end) & 1) != 0) {
        fractionDigits = __builtin_ctz(others >> (integerDigits + 1));
        if (fractionDigits > 7) {
            return false;
        }
        end += 1 + fractionDigits;
    }
    if (end > 15 || integerDigits + fractionDigits == 0 ||
        (((pointBits | minusBits) >> end) & 1) != 0) {
        return false;
    }
    // Within the 17 bytes: the integer digits' word starts at most 1 byte in, and the decimals'
    // word at most 1 + 7 + 1.
    const char* first = p + negative;
    std::uint64_t word;
    std::memcpy(&word, first, 8);
    const std::uint64_t integer = LeadingDigitsValue(word ^ 0x3030303030303030ULL, integerDigits);
    std::uint64_t fraction = 0;
    if (fractionDigits > 0) {
        std::memcpy(&word, first + integerDigits + 1, 8);
        fraction = LeadingDigitsValue(word ^ 0x3030303030303030ULL, fractionDigits);
    }
    number.digits = integer * kPowersOfTen[fractionDigits] + fraction;
    number.decimals = fractionDigits;
    number.negative = negative != 0;
    stop = p + end;
    return true;
}
#else
// Without SSE2 every number takes the usual way, which gives the same result.
inline bool ScanWindow(const char*, const char*, ScannedReal&, const char*&) {
    return false;
}
#endif

// Reads the run of digits at `p` (it may be empty) into w (w * 10^count + their value, modulo
// 2^64) and returns where the run stops. Eight bytes at a time while eight remain before
// `limit`, so that no byte beyond the text is read, then one at a time.
inline __attribute__((always_inline)) const char* ScanDigits(const char* p, const char* limit,
                                                             std::uint64_t& w) {
    while (limit - p >= 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, p, sizeof chunk);
        std::uint64_t digits = chunk ^ 0x3030303030303030ULL;
        std::uint64_t other = OtherBytes(digits);
        if (other == 0) {
            w = w * 100000000 + EightDigitsValue(digits);
            p += 8;
            continue;
        }
        int count = __builtin_ctzll(other) / 8;  // the digits before the first other byte
        if (count > 0) {
            // Shifting the count digits to the top leaves zeros, leading zero digits, below.
            w = w * kPowersOfTen[count] + EightDigitsValue(digits << (8 * (8 - count)));
        }
        return p + count;
    }
    while (p != limit && IsDigit(*p)) {
        w = w * 10 + static_cast<unsigned>(*p - '0');
        ++p;
    }
    return p;
}

// The one rule of a number text: an optional leading "-", then digits with at most one ".",
// and at least one digit. Scans a text once, up to `end`: `end` is text.end() when the caller
// has already cut the text, and then a text that is not a plain number stops early (`end` is
// where it stopped); otherwise the scan stops at the first byte that is not a digit, "." or
// "-", and `end` is moved there. `parts`, when given, receives the runs of digits before and
// after the point. Leading zeros count as digits too, so a few long numbers with many of them
// are not simple although they could be; it keeps the digit loops free of a test per byte.
template <bool kStopAtOtherBytes>
inline __attribute__((always_inline)) ScannedReal ScanNumber(const char* p, const char*& end,
                                                             DecimalParts* parts = nullptr) {
    const char* start = p;
    const char* limit = end;
    ScannedReal number;
    if constexpr (kStopAtOtherBytes) {
        if (ScanWindow(p, limit, number, end)) {
            number.text = std::string_view(start, static_cast<std::size_t>(end - start));
            number.simple = true;
            return number;
        }
    }
    number.negative = p != limit && *p == '-';
    p += number.negative;
    // Digits, then a point and digits: two tight loops. The digits wrap past 19 of them, but
    // then the count below keeps the number from being simple.
    std::uint64_t w = 0;
    const char* digits = p;
    p = ScanDigits(p, limit, w);
    const char* integerEnd = p;
    const char* fraction = p;
    int count = static_cast<int>(p - digits);
    int decimals = 0;
    if (p != limit && *p == '.') {
        fraction = ++p;
        p = ScanDigits(p, limit, w);
        decimals = static_cast<int>(p - fraction);
        count += decimals;
    }
    if (parts != nullptr) {
        parts->negative = number.negative;
        parts->integer = std::string_view(digits, static_cast<std::size_t>(integerEnd - digits));
        parts->fraction = std::string_view(fraction, static_cast<std::size_t>(p - fraction));
    }
    bool plain = true;  // the whole token is a plain decimal number
    if (p != limit && (!kStopAtOtherBytes || *p == '.' || *p == '-')) {
        // A second point or an inner "-": not a simple number. CutReal's token goes on
        // through every digit, "." and "-".
        plain = false;
        if constexpr (kStopAtOtherBytes) {
            while (p != limit && (IsDigit(*p) || *p == '.' || *p == '-')) {
                ++p;
            }
        }
    }
    end = p;
    number.text = std::string_view(start, static_cast<std::size_t>(p - start));
    number.digits = w;
    number.decimals = decimals;
    number.simple = plain && count != 0 && count <= kMaxFastDigits && decimals <= kMaxScaleExponent;
    return number;
}

// The parts of a collected number text; false when it is not a plain decimal number.
bool SplitNumber(std::string_view text, DecimalParts& parts) {
    const char* end = text.data() + text.size();
    ScanNumber<false>(text.data(), end, &parts);
    return end == text.data() + text.size() && !(parts.integer.empty() && parts.fraction.empty());
}

Extended ExactValue(const DecimalParts& parts) {
    Extended value;
    if (!DecimalToExtended(parts, value)) {
        throw FloatingPointOverflow();
    }
    return value;
}

// The ends of the interval a long number lies in, w * 10^e and (w + 1) * 10^e from its first 19
// digits, each rounded by the shortcut (w + 1 <= 10^19 < 2^64 still fits); false when they are
// out of its reach or undecided. Rounding is monotonic, so a number strictly between two values
// that round alike rounds alike too.
bool LeadingDigitsBounds(const DecimalParts& parts, Extended& low, Extended& high) {
    LeadingDigits leading;
    if (!FindLeadingDigits(parts, leading) || leading.exponent < -kMaxScaleExponent ||
        leading.exponent > kMaxScaleExponent) {
        return false;
    }
    if (!ScaledDigitsToExtended(leading.w, leading.exponent, parts.negative, low)) {
        return false;
    }
    if (!leading.more) {
        high = low;
        return true;
    }
    return ScaledDigitsToExtended(leading.w + 1, leading.exponent, parts.negative, high);
}

// The value of a plain number: a simple one by the shortcut, and a long one whose digits after
// its first 19 are all zeros by the shortcut on those 19. Any other long number takes the exact
// conversion: the interval its first 19 digits leave, a part in 10^18 or so wide, spans
// several extended values (a part in 2^63 apart), so its ends nearly always round apart.
Extended PlainValue(const ScannedReal& number, const DecimalParts& parts) {
    if (number.simple) {
        return ScaledDigitsValue(number.digits, -number.decimals, number.negative);
    }
    Extended value;
    LeadingDigits leading;
    if (FindLeadingDigits(parts, leading) && !leading.more &&
        leading.exponent >= -kMaxScaleExponent && leading.exponent <= kMaxScaleExponent &&
        ScaledDigitsToExtended(leading.w, leading.exponent, parts.negative, value)) {
        return value;
    }
    return ExactValue(parts);
}

}  // namespace

Extended ConvertRealExact(std::string_view text) {
    DecimalParts parts;
    return SplitNumber(text, parts) ? ExactValue(parts) : Extended{};
}

Extended ConvertReal(std::string_view text) {
    const char* end = text.data() + text.size();
    DecimalParts parts;
    const ScannedReal number = ScanNumber<false>(text.data(), end, &parts);
    // A text the scan stopped early in, or without a digit, is not a number: zero.
    if (end != text.data() + text.size() || (parts.integer.empty() && parts.fraction.empty())) {
        return Extended{};
    }
    return PlainValue(number, parts);
}

// A simple number is w / 10^q with w < 2^64 and q <= 19, converted from those; every other
// number from its text.
Extended ValueOf(const ScannedReal& number) {
    return number.simple ? ScaledDigitsValue(number.digits, -number.decimals, number.negative)
                         : ConvertReal(number.text);
}

// Rounding to extended and then to double is monotonic: when both ends of the interval the
// number lies in round to the same double, so does the number. The interval is a part in 10^19
// to 10^18 wide against a double's spacing of a part in 2^52 or so, so the ends part only for a
// few numbers in a thousand.
bool LongNumberAsDouble(std::string_view text, double& stored) {
    DecimalParts parts;
    Extended low;
    Extended high;
    double lowStored = 0;
    double highStored = 0;
    // Within 10^-27 to 10^46 neither end comes near the double range's limits.
    if (!SplitNumber(text, parts) || !LeadingDigitsBounds(parts, low, high) ||
        !RoundToDouble(low, lowStored) || !RoundToDouble(high, highStored) ||
        lowStored != highStored) {
        return false;
    }
    stored = lowStored;
    return true;
}

bool MayOverflow(std::string_view text) {
    // A text of fewer than 4,900 bytes has fewer digits before its point, and a value below
    // 10^4900 is far inside the extended range (up to about 1.19 * 10^4932).
    constexpr std::size_t kShortestOverflow = 4900;
    return text.size() >= kShortestOverflow;
}

namespace {

// Where CutReal's next number starts: past every byte that is neither a digit nor "-". Plain
// loops rather than the helpers above, and the usual separator of a data row's fields passed
// in one step: this runs eleven times per data row.
inline __attribute__((always_inline)) const char* NumberStart(const char* p, const char* end) {
    if (end - p >= 2 && p[0] == ',' && p[1] == ' ') {
        p += 2;
    }
    while (p != end && !IsDigit(*p) && *p != '-') {
        ++p;
    }
    return p;
}

}  // namespace

ScannedReal ScanReal(std::string_view& line) {
    const char* end = line.data() + line.size();
    const char* p = NumberStart(line.data(), end);
    const char* stop = end;
    ScannedReal number = ScanNumber<true>(p, stop);
    line = std::string_view(stop, static_cast<std::size_t>(end - stop));
    return number;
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
    const char* p = NumberStart(line.data(), end);
    const char* stop = NumberTextEnd(p, end);
    line = std::string_view(stop, static_cast<std::size_t>(end - stop));
    return std::string_view(p, static_cast<std::size_t>(stop - p));
}

Extended CutReal(std::string_view& line) {
    return ValueOf(ScanReal(line));
}

}  // namespace tolvex
