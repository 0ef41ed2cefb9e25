#include "data_row_repair.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "errors.h"
#include "number/printing.h"
#include "number/reading.h"
#include "number/scanning.h"
#include "row_faults.h"
#include "strops.h"

namespace tolvex {
namespace {

constexpr std::size_t kFirstPointAtLeast = 7;  // zero-based: the 8th byte

// A product that is negative (or not a number) becomes 0; minus zero passes, it is not below 0.
// The clamp is a mask rather than a branch: the sign of a product follows no pattern.
double ClampedProduct(double a, double b) {
    double product = a * b;
    if (std::isinf(product)) {
        throw FloatingPointOverflow();
    }
    const std::uint64_t kept = 0 - static_cast<std::uint64_t>(product >= 0.0);
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(product) & kept);
}

// Passes what lies before the next number; an empty rest means the row has no X1, X2 or flags.
void SkipToNextNumber(std::string_view& rest) {
    while (!rest.empty() && !IsDigit(rest.front()) && rest.front() != '-') {
        rest.remove_prefix(1);
    }
}

char* Separator(char* at) {
    std::memcpy(at, ", ", 2);
    return at + 2;
}

char* Flags(char* at, bool f1, bool f2) {
    std::memcpy(at, f1 ? ", T" : ", F", 3);
    std::memcpy(at + 3, f2 ? ", T" : ", F", 3);
    return at + 6;
}

// A repaired row's eleven values in the order they are printed, and the "%w.df" each is printed
// with: the one place a row's widths and decimals are written. Both printers below, the one
// that prints a row's values and the one that prints a row from its text, take them from here.
enum class Field { Lead, A1, A2, A3, A4, B1, B2, B3, B4, X1, X2 };

struct FieldFormat {
    int width;
    int decimals;
};

constexpr FieldFormat kFieldFormats[] = {
    {7, 4},  // Lead
    {4, 3},  // A1
    {2, 4},  // A2
    {4, 4},  // A3
    {3, 1},  // A4
    {4, 3},  // B1
    {2, 4},  // B2
    {4, 4},  // B3
    {3, 1},  // B4
    {2, 2},  // X1
    {2, 2},  // X2
};

constexpr FieldFormat FormatOf(Field field) {
    return kFieldFormats[static_cast<int>(field)];
}

// kRepairedRowRoom counts 7 + 4 as the widest width and decimals of a field.
static_assert([] {
    for (const FieldFormat& format : kFieldFormats) {
        if (format.width + format.decimals > 7 + 4) {
            return false;
        }
    }
    return std::size(kFieldFormats) == 11;
}());

// Lead printed from its extended value.
char* PrintLeadValue(char* at, const Extended& lead) {
    constexpr FieldFormat kFormat = FormatOf(Field::Lead);
    return PrintFixed(at, lead, kFormat.width, kFormat.decimals);
}

// A double field printed from its value, its decimals fixed when compiled.
template <Field kField>
char* PrintValue(char* at, double value) {
    constexpr FieldFormat kFormat = FormatOf(kField);
    return PrintFixedDoubleWith<kFormat.decimals>(at, value, kFormat.width);
}

}  // namespace

bool HasDataRowShape(std::string_view row) {
    // The usual data row, whose Lead has seven integer digits, is told from its first eight
    // bytes: no point in the first seven, a point in the eighth. The points are found with the
    // zero-byte test of Alan Mycroft, as collected in Sean Eron Anderson's "Bit Twiddling
    // Hacks": after the XOR a point is a zero byte, and (v - 0x01...) & ~v & 0x80... marks the
    // lowest zero byte and no byte below it (above it, a borrow may mark more). So the top
    // mark alone means a point in the eighth byte and none in the seven before it.
    if (row.size() >= 8) {
        std::uint64_t first;
        std::memcpy(&first, row.data(), 8);
        const std::uint64_t points = first ^ 0x2E2E2E2E2E2E2E2EULL;  // "." bytes become 0
        const std::uint64_t zeroBytes =
            (points - 0x0101010101010101ULL) & ~points & 0x8080808080808080ULL;
        if (zeroBytes == 0x8000000000000000ULL) {
            return true;
        }
    }
    std::size_t point = row.find('.');
    return point != std::string_view::npos && point >= kFirstPointAtLeast;
}

char* PrintDataRow(char* p, const DataRow& r) {
    p = PrintLeadValue(p, r.Lead);
    p = PrintValue<Field::A1>(Separator(p), r.A1);
    p = PrintValue<Field::A2>(Separator(p), r.A2);
    p = PrintValue<Field::A3>(Separator(p), r.A3);
    p = PrintValue<Field::A4>(Separator(p), r.A4);
    p = PrintValue<Field::B1>(Separator(p), r.B1);
    p = PrintValue<Field::B2>(Separator(p), r.B2);
    p = PrintValue<Field::B3>(Separator(p), r.B3);
    p = PrintValue<Field::B4>(Separator(p), r.B4);
    p = PrintValue<Field::X1>(Separator(p), r.X1);
    p = PrintValue<Field::X2>(Separator(p), r.X2);
    return Flags(p, r.F1, r.F2);
}

namespace {

// A number that is read but not kept still ends the run when it lies beyond the extended range.
// Only a number of thousands of digits can, so only such a number is converted. Returns the
// number's text.
std::string_view PassNumber(std::string_view& rest) {
    const std::string_view text = ScanRealText(rest);
    if (MayOverflow(text)) {
        ConvertReal(text);
    }
    return text;
}

// A double field printed straight from the digits it was read from where that is proved to
// print the same, and from its stored value otherwise. A number that is not simple is always
// converted, so that a value beyond the double range is caught.
template <Field kField>
char* PrintStoredField(char* at, const ScannedReal& number) {
    constexpr FieldFormat kFormat = FormatOf(kField);
    if (number.simple) {
        char* end = PrintDecimalWith<kFormat.decimals>(at, number.digits, number.decimals,
                                                       number.negative, kFormat.width);
        if (end != nullptr) {
            return end;
        }
    }
    return PrintValue<kField>(at, DoubleValueOf(number));
}

// Lead printed straight from its digits where that is proved to print the same, and from its
// value otherwise.
char* PrintLead(char* at, const ScannedReal& number, const CarriedLead& lead) {
    constexpr FieldFormat kFormat = FormatOf(Field::Lead);
    char* end = number.simple
                    ? PrintDecimalWith<kFormat.decimals>(at, number.digits, number.decimals,
                                                         number.negative, kFormat.width)
                    : nullptr;
    return end != nullptr ? end : PrintLeadValue(at, lead.Value());
}

// The flags after X2: each is T when its token is "T". The usual ", T, F" ending is read in
// one step: two single-letter tokens each after ", " and nothing after them. True when it was.
// The tokens read are kept in `tokens`.
bool CutFlags(std::string_view& rest, bool& f1, bool& f2, FlagTokens& tokens) {
    auto isFlag = [](char c) { return c == 'T' || c == 'F'; };
    if (rest.size() == 6 && rest.substr(0, 2) == ", " && rest.substr(3, 2) == ", " &&
        isFlag(rest[2]) && isFlag(rest[5])) {
        f1 = rest[2] == 'T';
        f2 = rest[5] == 'T';
        tokens[0] = rest.substr(2, 1);
        tokens[1] = rest.substr(5, 1);
        rest.remove_prefix(6);
        return true;
    }
    tokens[0] = CutToken(rest);
    tokens[1] = CutToken(rest);
    f1 = tokens[0] == "T";
    f2 = tokens[1] == "T";
    return false;
}

// A number that reads as itself: a simple one always does; another is looked at.
bool ReadsAsWritten(const ScannedReal& number) {
    return number.simple || IsPlainNumber(number.text);
}

ScannedReal Zero() {
    ScannedReal zero;
    zero.simple = true;
    return zero;
}

}  // namespace

void CarriedLead::KeepDigits(std::uint64_t digits, int decimals, bool negative) {
    digits_ = digits;
    decimals_ = decimals;
    negative_ = negative;
    digitsKept_ = true;
}

void CarriedLead::KeepValue(const Extended& value) {
    value_ = value;
    digitsKept_ = false;
}

Extended CarriedLead::Value() const {
    return digitsKept_ ? ScaledDigitsValue(digits_, -decimals_, negative_) : value_;
}

namespace {

// A row of the shape of a data row, read, its products computed, printed at `at` when kPrint,
// and told: the repair of PrintShapedDataRowAsWritten. Unprinted, it still converts every number
// that could overflow, as printing does (a simple number never can), so that it ends the run
// with the same error at the same row.
template <bool kPrint>
PrintedRow ShapedDataRow(char* at, std::string_view row, CarriedLead& lead, RowFaults* faults) {
    std::string_view rest = row;
    const ScannedReal leadNumber = ScanReal(rest);
    const ScannedReal a1 = ScanReal(rest);
    const ScannedReal a2 = ScanReal(rest);
    const ScannedReal a3 = ScanReal(rest);
    const std::string_view number5 = PassNumber(rest);
    const ScannedReal b1 = ScanReal(rest);
    const ScannedReal b2 = ScanReal(rest);
    const ScannedReal b3 = ScanReal(rest);
    const std::string_view number9 = PassNumber(rest);
    SkipToNextNumber(rest);
    ScannedReal x1 = Zero();
    ScannedReal x2 = Zero();
    bool f1 = false;
    bool f2 = false;
    bool usualFlags = false;
    FlagTokens flags;
    if (!rest.empty()) {
        // The last numbers of the row, which only the flags follow: the row's earlier bytes
        // let them be read by one load too.
        x1 = ScanReal(rest, row.data());
        x2 = ScanReal(rest, row.data());
        usualFlags = CutFlags(rest, f1, f2, flags);
    }
    // Written as the instrument writes a row: its first number at its start, the usual flags
    // at its end, and twenty bytes between its eleven numbers, ten separators as long as ", "
    // unless damage both shortened one and lengthened another; and every number that reaches
    // the copy reads as written.
    const std::size_t numbers = leadNumber.text.size() + a1.text.size() + a2.text.size() +
                                a3.text.size() + number5.size() + b1.text.size() + b2.text.size() +
                                b3.text.size() + number9.size() + x1.text.size() + x2.text.size();
    bool asWritten =
        usualFlags && leadNumber.text.data() == row.data() && numbers + 10 * 2 + 6 == row.size();
    if (asWritten && !(leadNumber.simple & a1.simple & a2.simple & a3.simple & b1.simple &
                       b2.simple & b3.simple & x1.simple & x2.simple)) {
        for (const ScannedReal* number : std::initializer_list<const ScannedReal*>{
                 &leadNumber, &a1, &a2, &a3, &b1, &b2, &b3, &x1, &x2}) {
            asWritten = asWritten && ReadsAsWritten(*number);
        }
    }
    // A Lead that is not simple is converted now, so that a value beyond the range ends the run
    // at its own row; a simple one always converts, and only when its value is asked for.
    CarriedLead newLead;
    if (leadNumber.simple) {
        newLead.KeepDigits(leadNumber.digits, leadNumber.decimals, leadNumber.negative);
    } else {
        newLead.KeepValue(ValueOf(leadNumber));
    }
    // A1 and B1 change places.
    const double a4 = ClampedProduct(DoubleValueOf(b1), DoubleValueOf(a3));
    const double b4 = ClampedProduct(DoubleValueOf(a1), DoubleValueOf(b3));

    char* p = at;
    if constexpr (kPrint) {
        p = PrintLead(p, leadNumber, newLead);
        p = PrintStoredField<Field::A1>(Separator(p), b1);
        p = PrintStoredField<Field::A2>(Separator(p), a2);
        p = PrintStoredField<Field::A3>(Separator(p), a3);
        p = PrintValue<Field::A4>(Separator(p), a4);
        p = PrintStoredField<Field::B1>(Separator(p), a1);
        p = PrintStoredField<Field::B2>(Separator(p), b2);
        p = PrintStoredField<Field::B3>(Separator(p), b3);
        p = PrintValue<Field::B4>(Separator(p), b4);
        p = PrintStoredField<Field::X1>(Separator(p), x1);
        p = PrintStoredField<Field::X2>(Separator(p), x2);
        p = Flags(p, f1, f2);
    } else {
        (void)a4;
        (void)b4;
        for (const ScannedReal* stored :
             std::initializer_list<const ScannedReal*>{&a2, &b2, &x1, &x2}) {
            if (!stored->simple) {
                DoubleValueOf(*stored);
            }
        }
    }
    lead = newLead;
    if (!asWritten && faults != nullptr) {
        const std::string_view texts[RowFaults::kNumbers] = {
            leadNumber.text, a1.text, a2.text, a3.text, number5, b1.text,
            b2.text,         b3.text, number9, x1.text, x2.text};
        auto notSimple = [](const ScannedReal& number, int index) {
            return number.simple ? 0u : 1u << index;
        };
        const unsigned maybeNotPlain = notSimple(leadNumber, 0) | notSimple(a1, 1) |
                                       notSimple(a2, 2) | notSimple(a3, 3) | notSimple(b1, 5) |
                                       notSimple(b2, 6) | notSimple(b3, 7) | notSimple(x1, 9) |
                                       notSimple(x2, 10);
        *faults = FaultsOfScannedRow(row, texts, maybeNotPlain, flags);
    }
    return {p, asWritten};
}

}  // namespace

char* PrintShapedDataRow(char* at, std::string_view row, CarriedLead& lead) {
    return PrintShapedDataRowAsWritten(at, row, lead, nullptr).end;
}

PrintedRow PrintShapedDataRowAsWritten(char* at, std::string_view row, CarriedLead& lead,
                                       RowFaults* faults) {
    return ShapedDataRow<true>(at, row, lead, faults);
}

bool CheckShapedDataRow(std::string_view row, CarriedLead& lead, RowFaults* faults) {
    return ShapedDataRow<false>(nullptr, row, lead, faults).asWritten;
}

}  // namespace tolvex
