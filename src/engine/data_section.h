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

  private:
    std::string_view TakeLong(TextReader& input, std::string_view front);

    LongRow longRow_;
    std::string front_;
};

// The data rows, from the line after the heading to the reader's end, repaired one after the
// other into `output`; RowsStarted, RowRead, RowReplaced and StoppedAtEndMark told as they come.
// Stops with RunCancelled before the first row read after `cancel` is set.
void RepairDataRows(TextReader& input, TextWriter& output, RepairProgress& progress,
                    const std::atomic<bool>* cancel = nullptr);

}  // namespace tolvex
