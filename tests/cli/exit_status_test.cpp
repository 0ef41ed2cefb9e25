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

TEST(ExitStatusOf, TakesTheFirstThatAppliesOf75_1_3_0) {
    struct Case {
        RunTally tally;
        int status;
    };
    auto tally = [](int repaired, int skipped, int refused, int failed, int failedAgain,
                    bool toldAll = true, bool singleOutputKept = false) {
        return RunTally{repaired, skipped, refused, failed, failedAgain, toldAll, singleOutputKept};
    };
    const Case cases[] = {
        {tally(3, 0, 0, 0, 0), kCompleted},
        {tally(0, 0, 0, 0, 0), kCompleted},
        // Already done is done.
        {tally(1, 5, 0, 0, 0), kCompleted},
        {tally(1, 5, 1, 0, 0), kRefused},
        {tally(1, 0, 1, 1, 0), kFailed},
        {tally(1, 0, 1, 1, 1), kTryAgain},
        {tally(1, 0, 0, 0, 1), kTryAgain},
        // A result that could not be told may be told on another try.
        {tally(1, 0, 0, 1, 0, false), kTryAgain},
        {tally(1, 0, 0, 0, 0, false), kTryAgain},
        // The single form fails when OUTPUT exists and is kept.
        {tally(0, 0, 1, 0, 0, true, true), kFailed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExitStatusOf(c.tally), c.status)
            << c.tally.repaired << " " << c.tally.skipped << " " << c.tally.refused << " "
            << c.tally.failed << " " << c.tally.failedAgain << " " << c.tally.toldAll;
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
