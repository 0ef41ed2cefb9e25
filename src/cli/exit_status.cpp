#include "exit_status.h"

#include <new>

#include "engine/errors.h"

namespace tolvex::cli {

int ExitStatusOf(const RunTally& tally) {
    // A result that could not be told is a failure of its own: a script must not take a
    // status of 0 for results it never saw, and the next try may well tell them.
    if (tally.failedAgain > 0 || !tally.toldAll) {
        return kTryAgain;
    }
    if (tally.failed > 0) {
        return kFailed;
    }
    if (tally.refused > 0) {
        // The single form treats an output it must keep as a failure.
        return tally.singleOutputKept ? kFailed : kRefused;
    }
    return kCompleted;
}

bool FailureMayPass(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return true;
    }
    if (const auto* failure = dynamic_cast<const IoFailure*>(&error)) {
        return platform::ErrorMayPass(failure->code());
    }
    if (const auto* problem = dynamic_cast<const CannotCreate*>(&error)) {
        return problem->problem() == CreateProblem::Other &&
               platform::ErrorMayPass(problem->code());
    }
    return false;
}

}  // namespace tolvex::cli
