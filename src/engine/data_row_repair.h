#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "number/printing.h"
#include "row_faults.h"

// One data row's repair: its shape tested, its numbers and flags read, A1 and B1 exchanged, the
// products recomputed, and the row printed again in fixed widths, straight from the row's text
// to its repaired text (PrintShapedDataRow; a row of the wrong shape becomes PrintZeroDataRow's,
// zero_rows.h).

namespace tolvex {

// The values of one data row. Only Lead outlives the row: rows of the wrong shape carry the
// last good row's Lead forward.
struct DataRow {
    Extended Lead;
    double A1 = 0, A2 = 0, A3 = 0, A4 = 0;
    double B1 = 0, B2 = 0, B3 = 0, B4 = 0;
    double X1 = 0, X2 = 0;
    bool F1 = false, F2 = false;
};

// Whether a row has the shape of a data row: not empty, with its first "." at the 8th byte or
// later (a row without any "." fails).
bool HasDataRowShape(std::string_view row);

// The row's values printed in their fixed widths, without a line end, at `at`, which has room
// for kRepairedRowRoom bytes; returns its end.
char* PrintDataRow(char* at, const DataRow& row);

// Lead as a run carries it from row to row. Its value is only asked for when a row of the wrong
// shape repeats it, which is rare, so a good row's Lead is kept as the digits it was read from
// whenever they convert without fail (a simple number), and converted on request: the value is
// the very one converting at once would give.
class CarriedLead {
  public:
    CarriedLead() = default;
    explicit CarriedLead(const Extended& value) : value_(value) {}

    // (negative ? -1 : 1) * digits / 10^decimals, with decimals from 0 to 27.
    void KeepDigits(std::uint64_t digits, int decimals, bool negative);
    void KeepValue(const Extended& value);
    Extended Value() const;

  private:
    Extended value_;
    std::uint64_t digits_ = 0;
    int decimals_ = 0;
    bool negative_ = false;
    bool digitsKept_ = false;
};

// The repaired text of a row with the shape of a data row, printed at `at`, which has room for
// kRepairedRowRoom bytes; returns its end. `lead` is read, and replaced by the row's own Lead.
// Nothing at `at` is meaningful when it throws, and `lead` is then unchanged.
char* PrintShapedDataRow(char* at, std::string_view row, CarriedLead& lead);
// The same, telling too whether the row is written as the instrument writes a data row: its
// eleven numbers each read as written, separated by ", ", and the flags ", T" or ", F" at its
// end. For a row that is not, what its repair read other than it stands goes to `faults`
// (row_faults.h), when given: found from what the repair took, at no cost to a row that is.
struct PrintedRow {
    char* end;
    bool asWritten;
};
PrintedRow PrintShapedDataRowAsWritten(char* at, std::string_view row, CarriedLead& lead,
                                       RowFaults* faults);
// The same, printing nothing, for a run that only reads (a check): `lead`, the faults and the
// errors are those of the repair; true when the row is written as a data row is.
bool CheckShapedDataRow(std::string_view row, CarriedLead& lead, RowFaults* faults);
// For each of the eleven values, its kFixedRoom + width + decimals (at most 7 + 4) and the ", "
// after it, then the flags, with a byte to spare for each value and two after the flags.
constexpr std::size_t kRepairedRowRoom = 11 * (kFixedRoom + 11 + 3) + 8;

}  // namespace tolvex
