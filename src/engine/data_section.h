#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "long_row.h"
#include "repair_progress.h"
#include "text_reader.h"
#include "text_writer.h"

// The data section of a run: its rows taken from the reader one after the other, each repaired
// into the writer, in one pass.

namespace tolvex {

// Takes the data rows a reader gives, each as a text its repair can read: the row itself when
// it fits the reader's window; a longer one is read through and reduced to its stand-in
// (LongRow), or, when it has the wrong shape, to its front, which has the wrong shape too.
class RowTaker {
  public:
    explicit RowTaker(std::size_t verbatimNumber = LongRow::kVerbatimNumber)
        : longRow_(verbatimNumber) {}
    // The next row: valid until the reader or the taker is used again.
    std::string_view Take(TextReader& input);
    // Whether the row taken last was longer than the reader's window, and reduced; and then its
    // front, as far as the window goes.
    bool TookLong() const { return long_; }
    std::string_view Front() const { return front_; }

  private:
    std::string_view TakeLong(TextReader& input, std::string_view front);

    LongRow longRow_;
    std::string front_;
    bool long_ = false;
};

// What a data row just repaired from `input` holds beside its repair, told to `progress` as
// findings of its `line`: what its repair read other than it stands (`faults`, for a row of
// the shape of a data row that is not written as one: `asWritten`, data_row_repair.h); a cut
// last row; NUL bytes. Only for a row that may hold any: one not written as a data row,
// without a line end, or read while the reader holds NULs (RowMayHoldFindings).
void FindInRow(TextReader& input, const RowTaker& taker, std::int64_t line, std::string_view row,
               bool shaped, bool asWritten, const RowFaults& faults, RepairProgress& progress);
inline bool RowMayHoldFindings(const TextReader& input, bool asWritten) {
    return !asWritten || !input.LastLineEnded() || input.HasNuls();
}

// The data rows, from the line after the heading to the reader's end, repaired one after the
// other into `output`; RowsStarted, RowRead, RowReplaced, what is found and StoppedAtEndMark
// told as they come. Stops with RunCancelled before the first row read after `cancel` is set.
// Without `print` the rows are read and checked as their repair would, and nothing is written.
void RepairDataRows(TextReader& input, TextWriter& output, RepairProgress& progress,
                    const std::atomic<bool>* cancel = nullptr, bool print = true);

}  // namespace tolvex
