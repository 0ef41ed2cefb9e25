#pragma once

#include <exception>

namespace tolvex::cli {

// What tolvex-repair's exit status tells a script or a scheduler. A run ended by a signal
// (SIGINT, SIGTERM, SIGHUP) ends by that signal itself, which a shell shows as 128 + its number
// (SIGTERM: 143).
enum ExitStatus {
    kCompleted = 0,  // every file repaired, or skipped as already done
    kFailed = 1,     // some file failed, and trying again will not help
    kUsage = 2,      // the arguments were wrong: nothing was done
    kRefused = 3,    // some file was refused, and none failed
    kSuspect = 4,    // some file's copy is suspect (it cannot hold what the file should)
    kTryAgain = 75,  // some file failed for a reason that may pass (EX_TEMPFAIL of sysexits.h)
};

// How a run's files ended, for its exit status.
struct RunTally {
    int repaired = 0;
    int skipped = 0;  // already done: a copy that exists (--skip-existing), or a repaired copy
    int refused = 0;
    int suspect = 0;      // of those repaired, with a copy that cannot hold what the file should
    int failed = 0;       // for good
    int failedAgain = 0;  // for a reason that may pass
    bool toldAll = true;  // every result line, and the report, could be written
};

// The run's exit status: of the statuses that apply, the first in the order 75, 1, 4, 3, 0.
int ExitStatusOf(const RunTally& tally);

// Whether a file's failure, `error`, may pass on another try: a full disk, an I/O error, too
// many open files, a lack of memory. A number too large for its field, a missing file or a
// permission denied fail the same way every time.
bool FailureMayPass(const std::exception& error);

}  // namespace tolvex::cli
