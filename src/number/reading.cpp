#include "reading.h"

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

// The value of a number read whole: a short one by the shortcut, and a long one whose digits
// after its first 19 are all zeros by the shortcut on those 19. Any other long number takes the
// exact conversion: the interval its first 19 digits leave, a part in 10^18 or so wide, spans
// several extended values (a part in 2^63 apart), so its ends nearly always round apart.
Extended WholeValue(const DecimalPrefix& number) {
    if (number.IsShort()) {
        return ScaledDigitsValue(number.digits, -number.decimals, number.parts.negative);
    }
    const DecimalParts& parts = number.parts;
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
    return WholeParts(text, parts) ? ExactValue(parts) : Extended{};
}

Extended ConvertReal(std::string_view text) {
    const DecimalPrefix number = Read(text);
    return IsWhole(number, text) ? WholeValue(number) : Extended{};
}

// Rounding to extended and then to double is monotonic: when both ends of the interval the
// number lies in round to the same double, so does the number. The Eisel-Lemire algorithm
// decides numbers of more than 19 digits the same way (Lemire 2021, see decimal_to_binary.cpp). The
// interval is a part in 10^19 to 10^18 wide against a double's spacing of a part in 2^52 or so, so
// the ends part only for a few numbers in a thousand.
bool LongNumberAsDouble(std::string_view text, double& stored) {
    DecimalParts parts;
    Extended low;
    Extended high;
    double lowStored = 0;
    double highStored = 0;
    // Within 10^-27 to 10^46 neither end comes near the double range's limits.
    if (!WholeParts(text, parts) || !LeadingDigitsBounds(parts, low, high) ||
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
