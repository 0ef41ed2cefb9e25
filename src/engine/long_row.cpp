#include "long_row.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "number/reading.h"
#include "strops.h"

namespace tolvex {
namespace {

// Eight blanks and a point: a row with its first "." at the 9th byte has the shape of a data
// row, and the repair passes over all nine bytes to the first number, whatever the reduced row
// begins with.
constexpr std::string_view kStandInPrefix = "        .";
constexpr std::uint64_t kFirstPointAtLeast = 7;  // zero-based: the 8th byte
// A long number keeps this many of its leading zeros: more than 19 digits, so it is never a
// simple number (strops.h) and takes the same path as the whole number.
constexpr std::uint64_t kKeptLeadingZeros = 20;
constexpr int kNumbers = 11;
constexpr int kFlagSteps = 6;

bool StartsNumber(char c) {
    return IsDigit(c) || c == '-';
}

bool InNumber(char c) {
    return IsDigit(c) || c == '.' || c == '-';
}

// Where the next number starts in [p, end): its first digit or "-", or `end`. Sixteen bytes at
// a time where the processor allows, so that passing a separator of gigabytes (a zero-filled
// tail) costs little more than reading it.
const char* NextNumberStart(const char* p, const char* end) {
#ifdef __SSE2__
    const __m128i belowZero = _mm_set1_epi8('0' - 1);
    const __m128i aboveNine = _mm_set1_epi8('9' + 1);
    const __m128i minus = _mm_set1_epi8('-');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Signed comparisons: bytes from 128 up are negative, below "0".
        const __m128i digits =
            _mm_and_si128(_mm_cmpgt_epi8(bytes, belowZero), _mm_cmpgt_epi8(aboveNine, bytes));
        const auto starts = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(digits, _mm_cmpeq_epi8(bytes, minus))));
        if (starts != 0) {
            return p + __builtin_ctz(starts);
        }
    }
#endif
    while (p != end && !StartsNumber(*p)) {
        ++p;
    }
    return p;
}

}  // namespace

LongRow::LongRow(std::size_t verbatimNumber) : verbatimNumber_(verbatimNumber) {
    Clear();
}

void LongRow::Clear() {
    seen_ = 0;
    firstPoint_ = 0;
    pointSeen_ = false;
    reading_ = Reading::Separator;
    field_ = 0;
    separatorKept_ = false;
    reduced_.assign(kStandInPrefix);
}

void LongRow::Take(std::string_view piece) {
    TrackShape(piece);
    while (!piece.empty() && reading_ != Reading::Done) {
        std::size_t taken = 0;
        switch (reading_) {
            case Reading::Separator:
                taken = TakeSeparator(piece);
                break;
            case Reading::Number:
                taken = TakeNumber(piece);
                break;
            case Reading::Flags:
                taken = TakeFlags(piece);
                break;
            case Reading::Done:
                break;
        }
        piece.remove_prefix(taken);
    }
}

void LongRow::TrackShape(std::string_view piece) {
    if (!pointSeen_) {
        const std::size_t point = piece.find('.');
        if (point != std::string_view::npos) {
            pointSeen_ = true;
            firstPoint_ = seen_ + point;
        }
    }
    seen_ += piece.size();
}

bool LongRow::NeedsMore() const {
    if (!pointSeen_) {
        return true;  // a "." further on would give it the shape
    }
    return firstPoint_ >= kFirstPointAtLeast && reading_ != Reading::Done;
}

bool LongRow::HasShape() const {
    return seen_ > 0 && pointSeen_ && firstPoint_ >= kFirstPointAtLeast;
}

std::string_view LongRow::StandIn() {
    if (reading_ == Reading::Number) {
        EndNumber();  // the row ended inside it
    }
    return reduced_;
}

// The bytes before a number: passed over by the repair, so only their first is kept.
std::size_t LongRow::TakeSeparator(std::string_view piece) {
    const auto n = static_cast<std::size_t>(
        NextNumberStart(piece.data(), piece.data() + piece.size()) - piece.data());
    if (n > 0 && !separatorKept_) {
        reduced_ += piece.front();
        separatorKept_ = true;
    }
    if (n < piece.size()) {
        reading_ = Reading::Number;
        StartNumber();
    }
    return n;
}

std::size_t LongRow::TakeNumber(std::string_view piece) {
    std::size_t n = PassDigitsThatDoNotMatter(piece);
    while (n < piece.size() && InNumber(piece[n])) {
        AddToNumber(piece[n]);
        ++n;
        if (n % 4096 == 0) {
            n += PassDigitsThatDoNotMatter(piece.substr(n));
        }
    }
    if (n < piece.size()) {
        EndNumber();  // the byte that ended it begins the separator or the flags
    }
    return n;
}

// Once a plain number's value is decided but for whether a digit after those kept is not 0,
// or it overflows whatever follows, its digits are passed over in a run: only that is noted.
std::size_t LongRow::PassDigitsThatDoNotMatter(std::string_view piece) {
    const bool overflowing = integerDigits_ > kMostIntegerDigits;
    const bool decided = plainness_ == Plainness::Fraction && significant_ >= kDigitsThatMatter;
    if (length_ <= verbatimNumber_ || !(overflowing || decided)) {
        return 0;
    }
    std::size_t n = 0;
    bool nonZero = false;
    while (n < piece.size() && IsDigit(piece[n])) {
        nonZero |= piece[n] != '0';
        ++n;
    }
    length_ += n;
    if (overflowing) {
        integerDigits_ += plainness_ == Plainness::Integer ? n : 0;
    } else {
        sticky_ = sticky_ || nonZero;
    }
    return n;
}

void LongRow::StartNumber() {
    verbatim_.clear();
    length_ = 0;
    plainness_ = Plainness::Start;
    digits_.clear();
    integerZeros_ = 0;
    integerDigits_ = 0;
    fractionZeros_ = 0;
    significant_ = 0;
    anyDigit_ = false;
    sticky_ = false;
}

// One byte of a number: kept as it is while the number may still be short, and followed
// through the plain number's form (an optional "-", digits, at most one "." and digits).
void LongRow::AddToNumber(char c) {
    ++length_;
    if (verbatim_.size() <= verbatimNumber_) {
        verbatim_ += c;
    }
    switch (plainness_) {
        case Plainness::Start:
            plainness_ = Plainness::Integer;
            if (c == '-') {
                digits_ += c;
                return;
            }
            break;
        case Plainness::Integer:
            if (c == '-') {
                plainness_ = Plainness::NotPlain;
                return;
            }
            break;
        case Plainness::Fraction:
            if (!IsDigit(c)) {
                plainness_ = Plainness::NotPlain;
                return;
            }
            break;
        case Plainness::NotPlain:
            return;
    }
    if (c == '.') {
        plainness_ = Plainness::Fraction;
        digits_ += c;
        return;
    }
    AddDigit(c);
}

void LongRow::AddDigit(char c) {
    anyDigit_ = true;
    if (plainness_ == Plainness::Integer) {
        if (integerDigits_ == 0 && c == '0') {
            if (integerZeros_++ < kKeptLeadingZeros) {
                digits_ += c;
            }
        } else if (integerDigits_++ < kMostIntegerDigits) {
            digits_ += c;
            ++significant_;
        }
        return;
    }
    if (integerDigits_ > kMostIntegerDigits) {
        return;  // it overflows whatever its fraction
    }
    if (significant_ == 0 && c == '0') {
        if (fractionZeros_++ < kMostLeadingFractionZeros) {
            digits_ += c;
        }
    } else if (significant_ < kDigitsThatMatter) {
        digits_ += c;
        ++significant_;
    } else {
        sticky_ = sticky_ || c != '0';
    }
}

void LongRow::EndNumber() {
    if (length_ <= verbatimNumber_) {
        reduced_ += verbatim_;
    } else if (plainness_ == Plainness::NotPlain || !anyDigit_) {
        reduced_ += "--";
    } else {
        reduced_ += digits_;
        if (sticky_) {
            reduced_ += '1';
        }
    }
    reading_ = ++field_ == kNumbers ? Reading::Flags : Reading::Separator;
    separatorKept_ = false;
    flagStep_ = 0;
    flagBytes_ = 0;
}

// CutToken twice: commas, blanks, then the token, for each flag. One comma and one blank stand
// for each run of them, and a token's first two bytes for it.
std::size_t LongRow::TakeFlags(std::string_view piece) {
    const char c = piece.front();
    const int kind = flagStep_ % 3;  // 0: commas, 1: blanks, 2: the token
    const bool belongs = kind == 0 ? c == ',' : kind == 1 ? IsBlank(c) : !IsBlank(c) && c != ',';
    if (!belongs) {
        if (++flagStep_ == kFlagSteps) {
            reading_ = Reading::Done;
        }
        flagBytes_ = 0;
        return 0;
    }
    if (flagBytes_ < (kind == 2 ? 2u : 1u)) {
        reduced_ += kind == 1 ? ' ' : c;
        ++flagBytes_;
    }
    return 1;
}

}  // namespace tolvex
