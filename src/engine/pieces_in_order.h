#pragma once

#include <atomic>
#include <cstdint>

#include "repair_progress.h"
#include "text_reader.h"
#include "text_writer.h"

// The data rows of a large file cut into pieces, repaired on several threads (file_piece.h) and
// written in order.

namespace tolvex {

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
    // Whether a completed run puts its copy in place itself; when not, the copy is left written
    // out for the caller to put in place (RepairSession::TakeCopy), with others at once.
    bool placeCopy = true;
};

// The cores the process may run on (its CPU affinity), at least 1.
unsigned ProcessorCores();

// The threads (RunOptions::threads) for each of `runsAtOnce` runs going at the same time: the
// cores shared among them, at least one each. A run on its own takes every core.
unsigned ThreadsPerRun(unsigned runsAtOnce = 1);

// The data rows repaired in pieces on several threads, written in order: the same bytes, and the
// same notifications on the caller's thread, as RepairDataRows gives.
//
// Once the data rows begin, a row's repair depends on nothing before it but Lead, which a zero
// row carries from the row before it. So each piece of the file (cut at `pieceBytes`, a piece
// taking the rows that begin in it) is repaired on its own by a thread that reads the file at
// offsets, except for the zero rows before its first row of the right shape: those are counted,
// and printed with the Lead of the piece before once it is known, as the pieces are written in
// order. Rows, replaced rows and an end mark are told as each piece is written, with the lines
// counted on from the pieces before; an error in a piece ends the run there, after the rows
// before it are written and told, and the pieces after it are never written. Memory stays
// bounded: a piece is handed on in chunks, at most two waiting for each piece, and only a few
// pieces ahead of the one being written are taken.
//
// Only for a reader of a file that CanReadAt, standing at the first data row, when `options`
// ask for more than one thread and the data rows are longer than a piece; returns false,
// having read nothing, otherwise.
bool RepairDataRowsInPieces(TextReader& input, TextWriter& output, RepairProgress& progress,
                            const RunOptions& options);

}  // namespace tolvex
