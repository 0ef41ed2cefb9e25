#include "reading.h"

#include "decimal_text.h"
#include "decimal_to_binary.h"

namespace tolvex {

FloatingPointOverflow::FloatingPointOverflow() : std::runtime_error("Floating point overflow") {}

namespace {

// A number text as ReadDecimalPrefix reads it.
DecimalPrefix Read(std::string_view text) {
    return ReadDecimalPrefix(text.data(), text.data() + text.size());
}

// Whether the text is a number: its reading went to its end, and found a digit.
bool IsWhole(const DecimalPrefix& number, std::string_view text) {
    return number.end == text.data() + text.size() && number.count != 0;
}

// The runs of digits of a number text, false when it is not a number. Only the runs are handed
// on, so that the digits' value, which the exact paths do not use, is not computed.
bool WholeParts(std::string_view text, DecimalParts& parts) {
    const DecimalPrefix number = Read(text);
    parts = number.parts;
    return IsWhole(number, text);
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
bool LeadingDigitsBounds(const LeadingDigits& leading, bool negative, Extended& low,
                         Extended& high) {
    if (leading.exponent < -kMaxScaleExponent || leading.exponent > kMaxScaleExponent) {
        return false;
    }
    if (!ScaledDigitsToExtended(leading.w, leading.exponent, negative, low)) {
        return false;
    }
    if (!leading.more) {
        high = low;
        return true;
    }
    return ScaledDigitsToExtended(leading.w + 1, leading.exponent, negative, high);
}

// A long number's value from its first 38 significant digits w, scaled by 10^e: exact when no
// nonzero digit follows them, and otherwise whenever w * 10^e and (w + 1) * 10^e, the ends of
// the interval the number lies strictly inside, round to the same extended value. Rounding is
// monotonic, so the number rounds there too; only a number whose interval holds a rounding
// boundary is left to the exact conversion. This is how the Eisel-Lemire algorithm (Daniel
// Lemire, "Number Parsing at a Gigabyte per Second", 2021, section 11) decides a number of more
// than 19 digits for a double from its first 19; for the extended value's 64 bits 19 digits
// are too few: their interval, a part in 10^18 to 10^19 of the number, is 1 to 10 units of the
// last place wide, and nearly always holds a boundary. 38 digits make it a part in 10^37 or
// less, some 10^-18 of a unit, so only a number within that of a boundary goes on.
bool LongNumberValue(const DecimalParts& parts, Extended& value) {
    WideLeadingDigits leading;
    if (!FindWideLeadingDigits(parts, leading)) {
        return false;
    }
    value = WideScaledDigitsToExtended(leading.w, leading.exponent, parts.negative);
    return !leading.more ||
           WideScaledDigitsToExtended(leading.w + 1, leading.exponent, parts.negative) == value;
}

// The value of a number read whole: a short one by the shortcut, a long one from its first 38
// digits, and what those leave undecided by the exact conversion.
Extended WholeValue(const DecimalPrefix& number) {
    if (number.IsShort()) {
        return ScaledDigitsValue(number.digits, -number.decimals, number.parts.negative);
    }
    Extended value;
    return LongNumberValue(number.parts, value) ? value : ExactValue(number.parts);
}

}  // namespace

Extended ConvertRealExact(std::string_view text) {
    DecimalParts parts;
    return WholeParts(text, parts) ? ExactValue(parts) : Extended{};
}

Extended ConvertReal(std::string_view text) {
    const DecimalPrefix number = Read(text);
    return IsWhole(number, text) ? WholeValue(number) : Extended{};
}

bool LongNumberAsExtended(std::string_view text, Extended& value) {
    DecimalParts parts;
    return WholeParts(text, parts) && LongNumberValue(parts, value);
}

// Rounding to extended and then to double is monotonic: when both ends of the interval the
// number lies in round to the same double, so does the number. The Eisel-Lemire algorithm
// decides numbers of more than 19 digits the same way (Lemire 2021, see decimal_to_binary.cpp). The
// interval is a part in 10^19 to 10^18 wide against a double's spacing of a part in 2^52 or so, so
// the ends part only for a few numbers in a thousand.
//
// Scaled down (the usual long number, with decimals), each end goes to double in one step
// where ScaledDigitsToDouble decides it, which gives the very double that rounding the end to
// extended and then to double gives; otherwise each end is rounded to extended first.
bool LongNumberAsDouble(std::string_view text, double& stored) {
    DecimalParts parts;
    LeadingDigits leading;
    if (!WholeParts(text, parts) || !FindLeadingDigits(parts, leading)) {
        return false;
    }
    double lowStored = 0;
    double highStored = 0;
    if (leading.exponent <= 0 && leading.exponent >= -kMaxScaleExponent) {
        const int q = -leading.exponent;
        if (ScaledDigitsToDouble(leading.w, q, parts.negative, lowStored) &&
            (!leading.more || ScaledDigitsToDouble(leading.w + 1, q, parts.negative, highStored))) {
            if (leading.more && lowStored != highStored) {
                return false;
            }
            stored = lowStored;
            return true;
        }
    }
    Extended low;
    Extended high;
    // Within 10^-27 to 10^46 neither end comes near the double range's limits.
    if (!LeadingDigitsBounds(leading, parts.negative, low, high) ||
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

}  // namespace tolvex
