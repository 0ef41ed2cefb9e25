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
    if (tally.suspect > 0) {
        return kSuspect;
    }
    if (tally.refused > 0) {
        return kRefused;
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
