#include "engine/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "injected_faults.h"

namespace tolvex {
namespace {

TEST(ErrorReportText, EndsTheMessageWithAFullStop) {
    const std::pair<std::string, std::string> cases[] = {
        {"File not found", "File not found."},
        {"Done.", "Done."},
        {"Odd!", "Odd!"},  // "!" sorts below "."
        {"Dash-", "Dash-"},
        {"Slash/", "Slash/."},  // "/" sorts above "."
        {"", ""},
        {"Trailing ", "Trailing "},
    };
    for (const auto& [message, text] : cases) {
        EXPECT_EQ(ErrorReportText(message), text);
    }
}

// The words both front ends give a failure: the command line its detail, the window its
// reason and where it happened.
TEST(FailureWords, SayWhatFailedWhyAndWhere) {
    const IoFailure full(testing::kDiskFull, FileOperation::Write, "/d/out.csv");
    const std::string fullWords = SystemErrorText(testing::kDiskFull);
    ASSERT_FALSE(fullWords.empty());
    const CannotCreate notThere("/d/x/out.csv", CreateProblem::NoSuchFolder, testing::kNotFound);
    const std::runtime_error other("Something else");
    const FloatingPointOverflow overflow;
    const RunCancelled cancelled;
    const struct {
        const char* name;
        const std::exception& error;
        std::string detail;
        std::string reason;
        std::string where;
    } cases[] = {
        {"full disk", full,
         IoErrorMessage(testing::kDiskFull) + " (" + fullWords + ") writing /d/out.csv", fullWords,
         "writing /d/out.csv"},
        {"no such folder", notThere, "Cannot create /d/x/out.csv: no such folder", "no such folder",
         ""},
        {"overflow", overflow, "Floating point overflow", "a number too large for its field", ""},
        {"cancelled", cancelled, "Cancelled", "cancelled", ""},
        {"anything else", other, "Something else", "Something else", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FailureDetail(c.error), c.detail);
        EXPECT_EQ(FailureReason(c.error), c.reason);
        EXPECT_EQ(FailureWhere(c.error), c.where);
    }
}

}  // namespace
}  // namespace tolvex
