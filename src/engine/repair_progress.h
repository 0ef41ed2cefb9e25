#pragma once

#include <cstdint>

namespace tolvex {

// What a repair run tells its caller, in this order: RunStarted, RowsStarted, RowRead once per
// data row (counting from 1), RunFinished. A refused file gets no notification at all.
class RepairProgress {
  public:
    virtual ~RepairProgress() = default;
    // The title line passed both checks; nothing has been written yet.
    virtual void RunStarted() {}
    // Everything up to the data heading line is written; no data row has been read.
    virtual void RowsStarted() {}
    // A data row has been read and is about to be repaired.
    virtual void RowRead(std::int64_t count) { (void)count; }
    // Both files have been closed after a complete run.
    virtual void RunFinished() {}
};

}  // namespace tolvex
