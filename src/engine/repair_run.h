#pragma once

#include <string_view>

#include "pieces_in_order.h"
#include "repair_progress.h"
#include "text_reader.h"
#include "text_writer.h"

// The repair run, RepairFile: a data file read once from its title line to its last data row,
// and its repaired copy written line for line as it goes.

namespace tolvex {

enum class RepairOutcome { Completed, RefusedTranslated, RefusedRepaired };

// The message a refusal is reported with; empty for Completed.
std::string_view RefusalMessage(RepairOutcome outcome);

// Reads the data file from its first line and writes the repaired copy as it goes, in one pass,
// or with the data rows in pieces repaired at once and written in order (pieces_in_order.h),
// which writes the same bytes and tells the same.
//
// A refused file returns with both files still open and nothing written, unless its title line
// was longer than the reader's window: such a title is written as it is read and checked as it
// goes, and the caller discards the copy. A completed run closes both files before RunFinished,
// or, when `options` ask the caller to place the copy, the data file, with the copy written out.
// An I/O failure or a numeric overflow propagates as IoFailure or FloatingPointOverflow, with
// the rows before it written and both files left open for the caller to close.
RepairOutcome RepairFile(TextReader& input, TextWriter& output, RepairProgress& progress,
                         const RunOptions& options = {});

}  // namespace tolvex
