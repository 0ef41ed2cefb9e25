#pragma once

#include <atomic>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "number/reading.h"
#include "platform/file_errors.h"

// The errors that end a run: an I/O failure (platform/file_errors.h), and a number too large
// for the field it is read or stored into, FloatingPointOverflow (number/reading.h), which
// ends the run the same way.

namespace tolvex {

// The file layer's failures, named in the engine and its front ends as their own.
using platform::CannotCreate;
using platform::CreateProblem;
using platform::FileOperation;
using platform::IoErrorMessage;
using platform::IoFailure;
using platform::SystemErrorText;

// The run was asked to stop (RunOptions::cancel) and did: nothing of it is kept.
class RunCancelled : public std::runtime_error {
  public:
    RunCancelled();
};

// Ends the run with RunCancelled once `cancel` is set. A relaxed load and a branch: cheap
// enough to ask before every row. Whatever set the flag needs nothing back from the run but
// its end, so no ordering with other memory is wanted.
inline void StopIfCancelled(const std::atomic<bool>* cancel) {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
        throw RunCancelled();
    }
}

// The text of the error report for an error message: the message, closed with a full stop
// unless it already ends with one (or with a character that sorts below it).
std::string ErrorReportText(std::string_view message);

// Why a run, or the opening of its files, failed, in the words every front end uses: the
// error's message with the system's words and the file ("I/O error 28 (no space left on
// device) writing /data/Day1.repaired.csv", "Cannot create /x/out.csv: no such folder",
// "Floating point overflow").
std::string FailureDetail(const std::exception& error);

// The reason alone, for a sentence that already says what failed: "no space left on device",
// "permission denied", "it is the data file", "a number too large for its field".
std::string FailureReason(const std::exception& error);

// What was being done to which file when it failed: "writing /data/Day1.repaired.csv"; empty
// when the error is not about one file's operation.
std::string FailureWhere(const std::exception& error);

// Whether the failure is another program holding the data file or the copy's name (a sharing
// violation or a lock): nothing is wrong with either, and the words ask the user to close that
// program and try again. Front ends say it as a warning.
bool HeldByAnotherProgram(const std::exception& error);

// Whether the failure came once the copy was whole, in putting it in place: no line of the data
// file is to blame.
bool FailedOnceTheCopyWasWhole(const std::exception& error);

}  // namespace tolvex
