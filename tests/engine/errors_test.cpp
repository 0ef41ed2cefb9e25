/*
 * Checks the wording that failures are given: the report text and its closing full stop, then the
 * detail, reason and place drawn from an exception. Each exception is built directly from an error
 * code, so no file is touched. The expected system wording comes from SystemErrorText at run time,
 * which keeps the checks independent of platform and language.
 */
#include "engine/errors.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "injected_faults.h"

namespace tolvex {
namespace {

TEST(ErrorReportText, EndsTheMessageWithAFullStop) {
    // The cases turn on the last byte: "d" (0x64) sorts above "." (0x2E) and gains a stop, while a
    // space (0x20) or "-" (0x2D) sorts below it and leaves the message unchanged.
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
    // An empty system text would let the comparisons below pass without showing any reason, so the
    // test stops here.
    ASSERT_FALSE(fullWords.empty());
    const CannotCreate notThere("/d/x/out.csv", CreateProblem::NoSuchFolder, testing::kNotFound);
    const std::runtime_error other("Something else");
    const FloatingPointOverflow overflow;
    const RunCancelled cancelled;
    const struct {
        const char* name;
        // Held by reference, since a std::exception copy would slice off the derived type that the
        // wording depends on.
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

// Failing to put a whole copy in place blames no line; another program holding a file is said
// as such (only Windows has codes for it).
TEST(FailureWords, TellACopyThatWasWholeAndAFileHeldByAnotherProgram) {
    // Both failures carry the same code and path, so only the operation can account for the
    // different answers.
    const IoFailure putInPlace(testing::kDeviceFailure, FileOperation::Replace, "o");
    const IoFailure written(testing::kDeviceFailure, FileOperation::Write, "o");
    EXPECT_TRUE(FailedOnceTheCopyWasWhole(putInPlace));
    EXPECT_FALSE(FailedOnceTheCopyWasWhole(written));
    EXPECT_FALSE(FailedOnceTheCopyWasWhole(FloatingPointOverflow()));
    EXPECT_FALSE(HeldByAnotherProgram(putInPlace));
    EXPECT_FALSE(HeldByAnotherProgram(std::runtime_error("x")));
#ifdef _WIN32
    const IoFailure held(ERROR_SHARING_VIOLATION, FileOperation::Open, "Day1.csv");
    EXPECT_TRUE(HeldByAnotherProgram(held));
    EXPECT_EQ(FailureDetail(held),
              "Day1.csv is open in another program (it is being written, or a spreadsheet holds "
              "it): close it and try again");
    // The reason is already the whole sentence with the file's name in it, so the place stays
    // empty.
    EXPECT_EQ(FailureReason(held), FailureDetail(held));
    EXPECT_EQ(FailureWhere(held), "");
#endif
}

}  // namespace
}  // namespace tolvex
