// The exit status a script or a scheduler acts on, from how a run's files ended.

#include "cli/exit_status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <string>

#include "engine/errors.h"
#include "injected_faults.h"

namespace tolvex::cli {
namespace {

TEST(ExitStatusOf, TakesTheFirstThatAppliesOf75_1_4_3_0) {
    struct Case {
        RunTally tally;
        int status;
    };
    const Case cases[] = {
        {{.repaired = 3}, kCompleted},
        {{}, kCompleted},
        // Already done is done.
        {{.repaired = 1, .skipped = 5}, kCompleted},
        {{.repaired = 1, .skipped = 5, .refused = 1}, kRefused},
        // A suspect copy outweighs a refusal, and a failure outweighs it.
        {{.repaired = 2, .refused = 1, .suspect = 1}, kSuspect},
        {{.repaired = 1, .suspect = 1}, kSuspect},
        {{.repaired = 1, .suspect = 1, .failed = 1}, kFailed},
        {{.repaired = 1, .refused = 1, .failed = 1}, kFailed},
        {{.repaired = 1, .refused = 1, .failed = 1, .failedAgain = 1}, kTryAgain},
        {{.repaired = 1, .suspect = 1, .failedAgain = 1}, kTryAgain},
        // A result that could not be told may be told on another try.
        {{.repaired = 1, .failed = 1, .toldAll = false}, kTryAgain},
        {{.repaired = 1, .toldAll = false}, kTryAgain},
        // An existing copy kept, or a link not followed, in either form.
        {{.refused = 1}, kRefused},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExitStatusOf(c.tally), c.status)
            << c.tally.repaired << " " << c.tally.skipped << " " << c.tally.refused << " "
            << c.tally.suspect << " " << c.tally.failed << " " << c.tally.failedAgain << " "
            << c.tally.toldAll;
    }
}

TEST(FailureMayPass, OnlyForWhatAnotherTryMayMend) {
    using testing::kDeviceFailure;
    using testing::kDiskFull;
    using testing::kNotFound;
    EXPECT_TRUE(FailureMayPass(IoFailure(kDiskFull, FileOperation::Write, "x")));
    EXPECT_TRUE(FailureMayPass(IoFailure(kDeviceFailure, FileOperation::Read, "x")));
    EXPECT_TRUE(FailureMayPass(std::bad_alloc()));
    EXPECT_FALSE(FailureMayPass(IoFailure(kNotFound, FileOperation::Open, "x")));
    EXPECT_FALSE(FailureMayPass(FloatingPointOverflow()));
    EXPECT_FALSE(FailureMayPass(CannotCreate("x", CreateProblem::NoSuchFolder)));
    EXPECT_FALSE(FailureMayPass(CannotCreate("x", CreateProblem::IsDataFile)));
    EXPECT_TRUE(FailureMayPass(CannotCreate("x", CreateProblem::Other, kDiskFull)));
}

}  // namespace
}  // namespace tolvex::cli
