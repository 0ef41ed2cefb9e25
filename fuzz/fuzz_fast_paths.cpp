// Every fast path against its exact reference: ConvertReal must give the very value of
// ConvertRealExact (or overflow with it), LongNumberAsDouble that value rounded to double, and
// every printer (AppendFixed, AppendFixedDouble and the buffer printers PrintFixed*) the very
// bytes of AppendFixedExact. ScanReal and ScanRealText must take the tokens of the field rules
// off a line, and a number ScanReal calls simple, printed straight from its digits by
// PrintDecimalWith, must give the exact printing of its value and of that value stored in a
// double. Where long double is the x87 format, the exact paths must in turn give glibc's x87
// reading, the cast to double and the x87 reference's printing.
//
// Input: byte 0 picks the decimals and byte 1 the width; the rest is read twice as a number
// text, once as it is and once mapped onto the characters a collected number can hold, so
// that most inputs are numbers, and once more as the recipe for a long number next to a
// rounding boundary, where the long-number shortcuts decide or give up. The values printed are the
// ones a repair run prints: the extended values that reading gives, the same rounded to double, and
// raw doubles and extended values taken from the bytes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "decimal_texts.h"
#include "engine/errors.h"
#include "engine/strops.h"
#include "field_rules.h"
#include "number/printing.h"
#include "number/reading.h"
#include "number/scanning.h"
#include "x87_reference.h"

namespace {

using tolvex::Extended;

[[noreturn]] void Mismatch(const char* what, std::string_view text, const Extended& value,
                           int width, int decimals, std::string_view fast, std::string_view exact) {
    std::fprintf(stderr,
                 "fast path differs from the exact one: %s\ntext: %.*s\nvalue: %s0x%016llXp%d "
                 "(%%%d.%df)\nfast: %.*s\nexact: %.*s\n",
                 what, static_cast<int>(text.size()), text.data(), value.negative ? "-" : "",
                 static_cast<unsigned long long>(value.significand), tolvex::LowBitExponent(value),
                 width, decimals, static_cast<int>(fast.size()), fast.data(),
                 static_cast<int>(exact.size()), exact.data());
    std::abort();
}

std::string Shown(const Extended& value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s0x%016llXp%d", value.negative ? "-" : "",
                  static_cast<unsigned long long>(value.significand),
                  tolvex::LowBitExponent(value));
    return text;
}

std::string Shown(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// The value of a number text, or nothing when it overflows.
bool Convert(Extended (*convert)(std::string_view), std::string_view text, Extended& value) {
    try {
        value = convert(text);
        return true;
    } catch (const tolvex::FloatingPointOverflow&) {
        return false;
    }
}

// Both conversions on an exactly sized heap copy, so that a read past the text is caught.
void CompareConversions(std::string_view input, Extended& value, bool& converted) {
    std::unique_ptr<char[]> copy(new char[input.size()]);
    std::memcpy(copy.get(), input.data(), input.size());
    std::string_view text(copy.get(), input.size());
    Extended fast;
    Extended exact;
    bool fastConverted = Convert(tolvex::ConvertReal, text, fast);
    bool exactConverted = Convert(tolvex::ConvertRealExact, text, exact);
    if (fastConverted != exactConverted) {
        Mismatch(fastConverted ? "only the exact conversion overflows"
                               : "only the fast conversion overflows",
                 text, exact, 0, 0, "", "");
    }
    if (fastConverted && fast != exact) {
        Mismatch("ConvertReal", text, exact, 0, 0, Shown(fast), Shown(exact));
    }
    // The double a long number is stored as, when its first digits prove it.
    double stored = 0;
    if (tolvex::LongNumberAsDouble(text, stored)) {
        double exactStored = 0;
        if (!exactConverted || !tolvex::RoundToDouble(exact, exactStored) ||
            std::memcmp(&stored, &exactStored, sizeof stored) != 0) {
            Mismatch("LongNumberAsDouble", text, exact, 0, 0, Shown(stored), Shown(exactStored));
        }
    }
#if defined(TOLVEX_HAS_X87_REFERENCE)
    long double reference = 0;
    const bool fits = tolvex::x87::Convert(text, reference);
    if (fits != exactConverted || (fits && exact != tolvex::x87::FromLongDouble(reference))) {
        Mismatch("ConvertRealExact against strtold_l", text, exact, 0, 0, Shown(exact),
                 tolvex::x87::Hex(reference));
    }
#endif
    value = exact;
    converted = exactConverted;
}

// The text a buffer printer writes, into an exactly sized heap buffer of the room it promises,
// so that a write past that room is caught.
template <typename Print>
std::string PrintedInto(int width, int decimals, Print print) {
    const std::size_t room = static_cast<std::size_t>(tolvex::kFixedRoom + width + decimals);
    std::unique_ptr<char[]> buffer(new char[room]);
    char* end = print(buffer.get());
    return "x, " + std::string(buffer.get(), end);
}

// PrintFixedDoubleWith<d>, its decimals fixed when compiled.
template <int kDecimals>
std::string PrintedWith(double value, int width) {
    return PrintedInto(width, kDecimals, [&](char* at) {
        return tolvex::PrintFixedDoubleWith<kDecimals>(at, value, width);
    });
}

// PrintFixedDoubleWith<d> for the decimals the data rows print; empty for the others.
std::string PrintedWithFixedDecimals(double value, int width, int decimals) {
    using Printer = std::string (*)(double, int);
    constexpr Printer kPrinters[] = {PrintedWith<0>, PrintedWith<1>, PrintedWith<2>, PrintedWith<3>,
                                     PrintedWith<4>};
    return decimals >= 0 && decimals < 5 ? kPrinters[decimals](value, width) : std::string();
}

void ComparePrinting(std::string_view text, const Extended& value, int width, int decimals) {
    // Behind other text, as a row is built: the width counts from where the number starts.
    std::string fast = "x, ";
    std::string exact = "x, ";
    tolvex::AppendFixed(fast, value, width, decimals);
    tolvex::AppendFixedExact(exact, value, width, decimals);
    if (fast != exact) {
        Mismatch("AppendFixed", text, value, width, decimals, fast, exact);
    }
    std::string printed = PrintedInto(
        width, decimals, [&](char* at) { return tolvex::PrintFixed(at, value, width, decimals); });
    if (printed != exact) {
        Mismatch("PrintFixed", text, value, width, decimals, printed, exact);
    }
#if defined(TOLVEX_HAS_X87_REFERENCE)
    const std::string x87 =
        "x, " + tolvex::x87::Print(tolvex::x87::ToLongDouble(value), width, decimals);
    if (exact != x87) {
        Mismatch("AppendFixedExact against the x87 reference", text, value, width, decimals, exact,
                 x87);
    }
#endif
}

// The double printers, for a value that is exactly a double.
void CompareDoublePrinting(std::string_view text, double value, int width, int decimals) {
    const Extended extended = tolvex::ExtendedFromDouble(value);
    ComparePrinting(text, extended, width, decimals);
    std::string exact = "x, ";
    tolvex::AppendFixedExact(exact, extended, width, decimals);
    std::string appended = "x, ";
    tolvex::AppendFixedDouble(appended, value, width, decimals);
    if (appended != exact) {
        Mismatch("AppendFixedDouble", text, extended, width, decimals, appended, exact);
    }
    std::string printed = PrintedInto(width, decimals, [&](char* at) {
        return tolvex::PrintFixedDouble(at, value, width, decimals);
    });
    if (printed != exact) {
        Mismatch("PrintFixedDouble", text, extended, width, decimals, printed, exact);
    }
    std::string fixed = PrintedWithFixedDecimals(value, width, decimals);
    if (!fixed.empty() && fixed != exact) {
        Mismatch("PrintFixedDoubleWith", text, extended, width, decimals, fixed, exact);
    }
}

using DecimalPrinter = char* (*)(char*, std::uint64_t, int, bool, int);
constexpr DecimalPrinter kDecimalPrinters[] = {
    tolvex::PrintDecimalWith<0>, tolvex::PrintDecimalWith<1>, tolvex::PrintDecimalWith<2>,
    tolvex::PrintDecimalWith<3>, tolvex::PrintDecimalWith<4>};

void CompareDecimalPrinting(const tolvex::ScannedReal& number, int width, int decimals) {
    Extended value;
    double storedValue = 0;
    if (!Convert(tolvex::ConvertRealExact, number.text, value) ||
        !tolvex::RoundToDouble(value, storedValue)) {
        Mismatch("a simple number overflows", number.text, value, width, decimals, "", "");
    }
    bool taken = true;
    std::string printed = PrintedInto(width, decimals, [&](char* at) {
        char* end =
            kDecimalPrinters[decimals](at, number.digits, number.decimals, number.negative, width);
        taken = end != nullptr;
        return taken ? end : at;
    });
    if (!taken) {
        return;
    }
    std::string exact = "x, ";
    tolvex::AppendFixedExact(exact, value, width, decimals);
    if (printed != exact) {
        Mismatch("PrintDecimalWith", number.text, value, width, decimals, printed, exact);
    }
    std::string stored = "x, ";
    tolvex::AppendFixedExact(stored, tolvex::ExtendedFromDouble(storedValue), width, decimals);
    if (printed != stored) {
        Mismatch("PrintDecimalWith, stored", number.text, value, width, decimals, printed, stored);
    }
}

// Every number ScanReal takes off the text, on an exactly sized heap copy so that a read past
// the line is caught.
void CompareScanning(std::string_view input, int width, int decimals) {
    std::unique_ptr<char[]> copy(new char[input.size()]);
    std::memcpy(copy.get(), input.data(), input.size());
    std::string_view line(copy.get(), input.size());
    std::string_view slow = line;
    std::string_view passed = line;
    std::string_view inLine = line;
    while (!slow.empty()) {
        std::string_view token = tolvex::rules::NumberToken(slow);
        tolvex::ScannedReal number = tolvex::ScanReal(line);
        if (line.data() != slow.data() || number.text.data() != token.data() ||
            number.text.size() != token.size()) {
            Mismatch("ScanReal", input, Extended{}, width, decimals, number.text, token);
        }
        // The scan that may read the line's bytes before the number, near its end.
        tolvex::ScannedReal atEnd = tolvex::ScanReal(inLine, copy.get());
        if (inLine.data() != slow.data() || atEnd.text.data() != token.data() ||
            atEnd.text.size() != token.size() || atEnd.simple != number.simple ||
            atEnd.digits != number.digits || atEnd.decimals != number.decimals ||
            atEnd.negative != number.negative) {
            Mismatch("ScanReal near the line's end", input, Extended{}, width, decimals, atEnd.text,
                     token);
        }
        std::string_view passedText = tolvex::ScanRealText(passed);
        if (passed.data() != slow.data() || passedText.data() != token.data() ||
            passedText.size() != token.size()) {
            Mismatch("ScanRealText", input, Extended{}, width, decimals, passedText, token);
        }
        if (number.simple && decimals < static_cast<int>(std::size(kDecimalPrinters))) {
            CompareDecimalPrinting(number, width, decimals);
        }
    }
}

// An extended value from ten bytes laid out as the x87 format lays them out; false for the
// encodings that no reading or arithmetic produces (infinities, NaNs, and an integer bit that
// disagrees with the exponent).
bool ExtendedFromBytes(const unsigned char bytes[10], Extended& value) {
    std::memcpy(&value.significand, bytes, 8);
    value.biasedExponent = (bytes[9] & 0x7F) << 8 | bytes[8];
    value.negative = (bytes[9] & 0x80) != 0;
    const bool integerBit = (value.significand >> 63) != 0;
    return value.biasedExponent != 0x7FFF && integerBit == (value.biasedExponent != 0);
}

// The value stored in a double field, against the cast from long double where that is the x87
// format; false when it does not fit a double.
bool StoredAsTheCastDoes(std::string_view text, const Extended& value, double& stored) {
    const bool fits = tolvex::RoundToDouble(value, stored);
#if defined(TOLVEX_HAS_X87_REFERENCE)
    const double cast = static_cast<double>(tolvex::x87::ToLongDouble(value));
    if (fits != std::isfinite(cast) || (fits && std::memcmp(&stored, &cast, sizeof stored) != 0)) {
        Mismatch("RoundToDouble against the cast", text, value, 0, 0,
                 fits ? Shown(stored) : "beyond the doubles", Shown(cast));
    }
#else
    (void)text;
#endif
    return fits;
}

// A long number next to a rounding boundary, from 13 bytes: the boundary between two extended
// values (2m + 1) * 2^(k-1), or between two doubles, taken from m (8 bytes) and k (2 bytes);
// which side of it (1 byte); and how many characters, up to 11,520 (2 bytes).
std::string NearABoundary(const unsigned char bytes[13]) {
    std::uint64_t m;
    std::memcpy(&m, bytes, 8);
    const int k = static_cast<int>((bytes[8] | bytes[9] << 8) % 320) - 163;
    const bool betweenDoubles = (bytes[10] & 4) != 0;
    const int side = bytes[10] % 3 - 1;
    const std::size_t length = 20 + (bytes[11] | bytes[12] << 8) % 11'501;
    std::string boundary;
    if (betweenDoubles) {
        // A double's significand with the bit below its last: the midpoint of two doubles.
        boundary = tolvex::test::ExactDecimalOf(((m | 1ULL << 63) >> 11 << 1) | 1, k - 11, false);
    } else {
        boundary = tolvex::test::HalfwayText(m | 1ULL << 63, k);
    }
    std::string text = tolvex::test::NextToBoundary(boundary, side, length);
    return (bytes[10] & 8) != 0 ? "-" + text : text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // Mostly the printing the data rows use (1 to 4 decimals), and now and then any other.
    const int decimals = data[0] < 192 ? 1 + data[0] % 4 : data[0] % 19;
    const int width = data[1] % 24;
    std::string_view raw(reinterpret_cast<const char*>(data) + 2, size - 2);

    static constexpr char kNumberCharacters[] = "0123456789012345678901234567890123456789.-";
    std::string mapped(raw.size(), '0');
    for (std::size_t i = 0; i < raw.size(); ++i) {
        mapped[i] =
            kNumberCharacters[static_cast<unsigned char>(raw[i]) % (sizeof kNumberCharacters - 1)];
    }

    std::string nearABoundary;
    if (raw.size() >= 13) {
        unsigned char bytes[13];
        std::memcpy(bytes, raw.data(), 13);
        nearABoundary = NearABoundary(bytes);
    }

    for (std::string_view text : {raw, std::string_view(mapped), std::string_view(nearABoundary)}) {
        CompareScanning(text, width, decimals);
        Extended value;
        bool converted = false;
        CompareConversions(text, value, converted);
        if (converted) {
            ComparePrinting(text, value, width, decimals);
            double stored = 0;
            if (StoredAsTheCastDoes(text, value, stored)) {
                CompareDoublePrinting(text, stored, width, decimals);
            }
        }
    }

    if (raw.size() >= sizeof(double)) {
        double value;
        std::memcpy(&value, raw.data(), sizeof value);
        if (std::isfinite(value)) {
            CompareDoublePrinting("(raw double)", value, width, decimals);
        }
    }
    if (raw.size() >= 10) {
        unsigned char bytes[10];
        std::memcpy(bytes, raw.data(), 10);
        Extended value;
        if (ExtendedFromBytes(bytes, value)) {
            ComparePrinting("(raw extended)", value, width, decimals);
            double stored = 0;
            StoredAsTheCastDoes("(raw extended)", value, stored);
        }
    }
    return 0;
}
