#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "number/extended.h"
#include "repair_progress.h"
#include "text_reader.h"
#include "text_writer.h"

namespace tolvex {

enum class RepairOutcome { Completed, RefusedTranslated, RefusedRepaired };

// The message a refusal is reported with; empty for Completed.
std::string_view RefusalMessage(RepairOutcome outcome);

// How a run may spread over the processor's cores.
struct RunOptions {
    // How many threads repair pieces of the data rows at once; 1 keeps the run in one pass.
    // Pieces are only for a file that the reader may read at offsets (InputFile::CanReadAt)
    // with data rows of more than one piece.
    unsigned threads = 1;
    // The data rows are cut into pieces of this many bytes, each beginning after an LF.
    std::uint64_t pieceBytes = std::uint64_t{1} << 20;
    // Set from another thread to stop the run: it ends with RunCancelled before its next row
    // (or, in pieces, before its next chunk of rows is written) and before the copy is put in
    // place. Nothing when the run cannot be stopped.
    const std::atomic<bool>* cancel = nullptr;
};

// Reads the data file from its first line and writes the repaired copy as it goes, in one pass,
// or with the data rows in pieces repaired at once and written in order (row_pieces.h), which
// writes the same bytes and tells the same.
//
// A refused file returns with both files still open and nothing written, unless its title line
// was longer than the reader's window: such a title is written as it is read and checked as it
// goes, and the caller discards the copy. A completed run closes both files before RunFinished.
// An I/O failure or a numeric overflow propagates as IoFailure or FloatingPointOverflow, with
// the rows before it written and both files left open for the caller to close; so does a
// cancellation, as RunCancelled.
RepairOutcome RepairFile(TextReader& input, TextWriter& output, RepairProgress& progress,
                         const RunOptions& options = {});

// The row of zeros that replaces a row of the numbered section, keeping its number.
void AppendZeroRow(std::string& out, std::int32_t number);

// The text that stands for a missing data row, carrying Lead.
std::string FillerRow(const Extended& lead);

}  // namespace tolvex
