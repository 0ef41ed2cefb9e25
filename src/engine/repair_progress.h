#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "damage.h"

namespace tolvex {

// A run's rate in its first second is mostly its start's: a rate or a time left shown from it
// would mislead, so every face waits this long before showing one.
inline constexpr double kRateSettlesSeconds = 1.0;

// What a repair run tells its caller, in this order: RunStarted, RowsStarted, RowRead once per
// data row (counting from 1), Committing, RunFinished. A refused file gets no notification at
// all.
class RepairProgress {
  public:
    virtual ~RepairProgress() = default;
    // The title line passed both checks; nothing has been written yet but a title longer than
    // the reader's window, which is written as it is checked.
    virtual void RunStarted() {}
    // Everything up to the data heading line is written; no data row has been read.
    virtual void RowsStarted() {}
    // A data row has been read and is about to be repaired.
    virtual void RowRead(std::int64_t count) { (void)count; }
    // Every row is written; what the writer still holds is now written out, the copy synced to
    // the disk and put in place, which on a slow disk takes a while of its own.
    virtual void Committing() {}
    // Both files have been closed after a complete run.
    virtual void RunFinished() {}

    // What the run could not keep, told as it happens: a data row of the wrong shape, replaced
    // by a zero row (its line in the data file, counting from 1 as the lines end, and its
    // text, valid during the call only: the front of a row longer than the reader's window)...
    virtual void RowReplaced(std::int64_t line, std::string_view row) {
        (void)line;
        (void)row;
    }
    // ...and the data rows ending at a line that begins with 0x1A before the end of the file:
    // that line, and how many bytes of the file were not read, when its size is known. A lone
    // 0x1A as the very last byte is the old end-of-file mark, not damage, and is not told.
    virtual void StoppedAtEndMark(std::int64_t line, std::optional<std::uint64_t> bytesNotRead) {
        (void)line;
        (void)bytesNotRead;
    }
    // ...and a data file without a single byte, whose copy holds only the filler row: told
    // before the data rows begin...
    virtual void DataFileEmpty() {}
    // ...and every other damage the run names (damage.h), as it comes: in the order of the
    // lines, a row's kinds in the order of DamageKind.
    virtual void Found(const Finding& finding) { (void)finding; }
};

}  // namespace tolvex
