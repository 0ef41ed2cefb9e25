// Feeds arbitrary bytes to RepairDataRow, one row per LF-separated piece, carrying Lead from
// row to row as a repair run does, and checks the shape of every repaired row: thirteen
// fields in their fixed widths, products never below zero, flags T or F, and Lead untouched by
// a row of the wrong shape. The repair, which prints most numbers straight from their digits,
// must also give the very text and Lead of reading the row's values and printing them, and,
// where long double is the x87 format, of the repair on long doubles.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/data_row_repair.h"
#include "engine/errors.h"
#include "number/printing.h"
#include "reference_repair.h"
#include "x87_reference.h"

namespace {

void Check(bool condition, const char* what, std::string_view row, std::string_view repaired) {
    if (!condition) {
        std::fprintf(stderr, "data row rule broken: %s\nrow: %.*s\nrepaired: %.*s\n", what,
                     static_cast<int>(row.size()), row.data(), static_cast<int>(repaired.size()),
                     repaired.data());
        std::abort();
    }
}

constexpr int kWidths[11] = {7, 4, 2, 4, 3, 4, 2, 4, 3, 2, 2};
constexpr int kDecimals[11] = {4, 3, 4, 4, 1, 3, 4, 4, 1, 2, 2};

bool AllDigits(std::string_view s) {
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// A number printed as %w.df: fixed point below 10^18, exponent form from there.
bool IsPrintedNumber(std::string_view field, int width, int decimals) {
    std::size_t spaces = field.find_first_not_of(' ');
    if (spaces == std::string_view::npos) {
        return false;
    }
    if (spaces > 0 && field.size() != static_cast<std::size_t>(width)) {
        return false;  // padded beyond the width
    }
    if (field.size() < static_cast<std::size_t>(width)) {
        return false;  // not padded to the width
    }
    std::string_view text = field.substr(spaces);
    bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    std::size_t e = text.find('E');
    if (e == std::string_view::npos) {
        std::size_t point = text.find('.');
        if (point == std::string_view::npos || point == 0 || point > 18) {
            return false;
        }
        std::string_view integer = text.substr(0, point);
        std::string_view fraction = text.substr(point + 1);
        if (!AllDigits(integer) || !AllDigits(fraction) ||
            fraction.size() != static_cast<std::size_t>(decimals)) {
            return false;
        }
        if (integer.size() > 1 && integer.front() == '0') {
            return false;
        }
        bool zero = integer.find_first_not_of('0') == std::string_view::npos &&
                    fraction.find_first_not_of('0') == std::string_view::npos;
        return !(negative && zero);
    }
    std::string_view mantissa = text.substr(0, e);
    std::string_view exponent = text.substr(e + 1);
    if (mantissa.empty() || mantissa.front() < '1' || mantissa.front() > '9') {
        return false;
    }
    if (mantissa.size() > 1) {
        if (mantissa[1] != '.' || mantissa.size() < 3 || mantissa.back() == '0' ||
            !AllDigits(mantissa.substr(2)) || mantissa.size() > 19) {
            return false;
        }
    }
    if (exponent.empty() || !AllDigits(exponent)) {
        return false;  // the exponent is at least 18 here, so never negative
    }
    return decimals > 4 || exponent.size() >= static_cast<std::size_t>(decimals);
}

// Reading the row's values, then printing them: the reference for the repair. False when the
// row overflows.
bool ReadThenPrint(std::string_view row, const tolvex::Extended& lead, std::string& text,
                   tolvex::Extended& leadAfter) {
    try {
        tolvex::DataRow values = tolvex::ReadDataRow(row, lead);
        tolvex::AppendDataRow(text, values);
        leadAfter = values.Lead;
        return true;
    } catch (const tolvex::FloatingPointOverflow&) {
        return false;
    }
}

void CheckRow(std::string_view row, tolvex::Extended& lead) {
    const tolvex::Extended before = lead;
    std::string reference;
    tolvex::Extended referenceLead;
    const bool readable = ReadThenPrint(row, before, reference, referenceLead);
    std::string repaired;
    try {
        repaired = tolvex::RepairDataRow(row, lead);
    } catch (const tolvex::FloatingPointOverflow&) {
        Check(!readable, "overflows only where reading the values does", row, reference);
        Check(lead == before, "an overflow keeps Lead", row, reference);
        return;  // a run ends here with its error
    }
    Check(readable, "overflows where reading the values does", row, repaired);
    Check(repaired == reference, "the text of reading then printing the values", row, repaired);
    Check(lead == referenceLead, "the Lead of reading the values", row, repaired);
    // The appending form gives the same text behind what is already there.
    tolvex::Extended again = before;
    std::string appended = "prefix";
    tolvex::AppendRepairedDataRow(appended, row, again);
    Check(appended == "prefix" + repaired, "both entry points agree", row, repaired);
    if (!tolvex::HasDataRowShape(row)) {
        Check(lead == before, "a row of the wrong shape keeps Lead", row, repaired);
        std::string zero;
        tolvex::AppendFixed(zero, lead, 7, 4);
        zero += ", 0.000, 0.0000, 0.0000, 0.0, 0.000, 0.0000, 0.0000, 0.0, 0.00, 0.00, F, F";
        Check(repaired == zero, "a row of the wrong shape becomes a zero row", row, repaired);
        return;
    }
    std::string_view rest = repaired;
    for (int i = 0; i < 11; ++i) {
        std::size_t comma = rest.find(", ");
        Check(comma != std::string_view::npos, "thirteen fields", row, repaired);
        std::string_view field = rest.substr(0, comma);
        Check(IsPrintedNumber(field, kWidths[i], kDecimals[i]), "a number in its fixed width", row,
              repaired);
        if (i == 4 || i == 8) {
            Check(field.find('-') == std::string_view::npos, "products are never below zero", row,
                  repaired);
        }
        rest.remove_prefix(comma + 2);
    }
    Check(rest == "T, T" || rest == "T, F" || rest == "F, T" || rest == "F, F", "two flags, T or F",
          row, repaired);
}

#if defined(TOLVEX_HAS_X87_REFERENCE)
// The repair against the x87 reference's, from the same Lead.
void CheckRowAsTheX87BuildDid(std::string_view row, const tolvex::Extended& before) {
    long double x87Lead = tolvex::x87::ToLongDouble(before);
    std::string expected;
    const bool fits = tolvex::x87::Repair(row, x87Lead, expected);
    tolvex::Extended lead = before;
    if (!fits) {
        bool overflowed = false;
        try {
            tolvex::RepairDataRow(row, lead);
        } catch (const tolvex::FloatingPointOverflow&) {
            overflowed = true;
        }
        Check(overflowed, "overflows where the x87 reference does", row, expected);
        return;
    }
    std::string repaired;
    try {
        repaired = tolvex::RepairDataRow(row, lead);
    } catch (const tolvex::FloatingPointOverflow&) {
        Check(false, "overflows only where the x87 reference does", row, expected);
    }
    Check(repaired == expected, "the text the x87 reference writes", row, repaired);
    Check(lead == tolvex::x87::FromLongDouble(x87Lead), "the Lead the x87 reference keeps", row,
          repaired);
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    tolvex::Extended lead;
    while (!input.empty()) {
        std::size_t lf = input.find('\n');
        std::string_view piece = input.substr(0, lf);
        // A copy of exactly the row's bytes on the heap, so that a read past its end is caught.
        std::unique_ptr<char[]> copy(new char[piece.size()]);
        std::memcpy(copy.get(), piece.data(), piece.size());
        const std::string_view row(copy.get(), piece.size());
#if defined(TOLVEX_HAS_X87_REFERENCE)
        CheckRowAsTheX87BuildDid(row, lead);
#endif
        CheckRow(row, lead);
        input.remove_prefix(lf == std::string_view::npos ? input.size() : lf + 1);
    }
    return 0;
}
