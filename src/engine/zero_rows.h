#pragma once

#include <cstdint>
#include <string>

#include "data_row_repair.h"

// The rows of zeros a repair writes where it keeps nothing of a row but its leading value.

namespace tolvex {

// The row of zeros that replaces a row of the numbered section, keeping only its number:
// "%d, 0.0, 0.0, 0.0000, 0.0000, 0.0000, 0.0000, 0.000, 0.000, 0000000000.000, ..." (23 fields).
void AppendZeroRow(std::string& out, std::int32_t number);

// The row of zeros that replaces a data row of the wrong shape: the repaired row of a row whose
// values are all 0, carrying the last good row's Lead (every value 0, both products 0 * 0, both
// flags F), printed at `at` with the room kRepairedRowRoom; returns its end.
//
// It is also the one row of an empty data section. That row stands for the text
// "%.3f, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0" of Lead, which is 0 before any data
// row; "0.000, ..." has its first "." at the 2nd byte, so it has the wrong shape and repairs to
// this row, which is therefore written without making the text.
char* PrintZeroDataRow(char* at, const CarriedLead& lead);

}  // namespace tolvex
