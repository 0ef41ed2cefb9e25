/*
 * Builds rows of zeros two ways: fixed text after a number, or an ordinary data row printed with a
 * carried Lead.
 */
#include "zero_rows.h"

#include "number/printing.h"

namespace tolvex {

void AppendZeroRow(std::string& out, std::int32_t number) {
    AppendInteger(out, number);
    // Starts with the separator and adds no line end.
    out +=
        ", 0.0, 0.0, 0.0000, 0.0000, 0.0000, 0.0000, 0.000, 0.000, 0000000000.000, "
        "0000000000.000,  0.0,  0.0, 0.0000, 0.0000, 0.0000, 0.0000, 0.000, 0.000, "
        "0000000000.000, 0000000000.000,   00.0,   00.0";
}

char* PrintZeroDataRow(char* at, const CarriedLead& lead) {
    DataRow zero;
    zero.Lead = lead.Value();
    return PrintDataRow(at, zero);
}

}  // namespace tolvex
