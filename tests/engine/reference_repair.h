#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "engine/data_row_repair.h"
#include "engine/info_line.h"
#include "engine/strops.h"
#include "engine/text_sink.h"
#include "engine/zero_rows.h"
#include "number/extended.h"
#include "number/reading.h"

// The slow repairs the tests, the fuzz targets and the benchmarks hold the engine's own against:
// a data row read field by field into its values with the field scanners and then printed
// (ReadDataRow, AppendDataRow); a row repaired into a text of its own, with Lead as an extended
// value (RepairDataRow); and the info line rewritten whole into a string (RewriteInfoLine).

namespace tolvex {

namespace reference {

// A double field's value: CutReal's extended value rounded once more, to double.
inline double CutStoredReal(std::string_view& line) {
    double stored;
    if (!RoundToDouble(CutReal(line), stored)) {
        throw FloatingPointOverflow();
    }
    return stored;
}

// A product below 0, or not a number, becomes 0; minus zero is not below 0 and stays.
inline double ClampedProduct(double a, double b) {
    const double product = a * b;
    if (std::isinf(product)) {
        throw FloatingPointOverflow();
    }
    return product >= 0.0 ? product : 0.0;
}

}  // namespace reference

// Reads the numbers and flags of a row, exchanges A1 and B1 and recomputes A4 and B4. `lead`
// is the Lead of the last good row. Throws FloatingPointOverflow for a value or product that
// a double cannot hold.
inline DataRow ReadDataRow(std::string_view row, const Extended& lead) {
    using reference::CutStoredReal;
    DataRow r;
    r.Lead = lead;
    if (HasDataRowShape(row)) {
        std::string_view rest = row;
        r.Lead = CutReal(rest);
        r.A1 = CutStoredReal(rest);
        r.A2 = CutStoredReal(rest);
        r.A3 = CutStoredReal(rest);
        CutReal(rest);
        r.B1 = CutStoredReal(rest);
        r.B2 = CutStoredReal(rest);
        r.B3 = CutStoredReal(rest);
        CutReal(rest);
        // Nothing left before the next number means the row has no X1, X2 or flags.
        while (!rest.empty() && !IsDigit(rest.front()) && rest.front() != '-') {
            rest.remove_prefix(1);
        }
        if (!rest.empty()) {
            r.X1 = CutStoredReal(rest);
            r.X2 = CutStoredReal(rest);
            r.F1 = CutToken(rest) == "T";
            r.F2 = CutToken(rest) == "T";
        }
    }
    std::swap(r.A1, r.B1);
    r.A4 = reference::ClampedProduct(r.A1, r.A3);
    r.B4 = reference::ClampedProduct(r.B1, r.B3);
    return r;
}

// Appends the row printed in its fixed widths, without a line end.
inline void AppendDataRow(std::string& out, const DataRow& row) {
    char buffer[kRepairedRowRoom];
    out.append(buffer, PrintDataRow(buffer, row));
}

// A row's repair as a run prints it, either kind of row: printed at `at`, which has room for
// kRepairedRowRoom bytes; returns its end. Nothing at `at` is meaningful when it throws, and
// `lead` is then unchanged.
inline char* PrintRepairedDataRow(char* at, std::string_view row, CarriedLead& lead) {
    return HasDataRowShape(row) ? PrintShapedDataRow(at, row, lead) : PrintZeroDataRow(at, lead);
}

// The repaired text of one data row; `lead` is read and replaced by the row's own Lead.
inline void AppendRepairedDataRow(std::string& out, std::string_view row, Extended& lead) {
    char buffer[kRepairedRowRoom];
    CarriedLead carried(lead);
    out.append(buffer, PrintRepairedDataRow(buffer, row, carried));
    lead = carried.Value();
}

inline std::string RepairDataRow(std::string_view row, Extended& lead) {
    std::string out;
    AppendRepairedDataRow(out, row, lead);
    return out;
}

// A sink that appends what it is given to a string.
class StringSink final : public TextSink {
  public:
    explicit StringSink(std::string& text) : text_(text) {}
    void Write(std::string_view text) override { text_ += text; }

  private:
    std::string& text_;
};

// The info line rewritten whole.
inline std::string RewriteInfoLine(std::string_view line) {
    std::string out;
    StringSink sink(out);
    InfoLineRewriter rewriter(sink);
    rewriter.Take(line);
    rewriter.Finish();
    return out;
}

}  // namespace tolvex
