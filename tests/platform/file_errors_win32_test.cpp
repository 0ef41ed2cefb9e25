#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/file_errors.h"

namespace tolvex::platform {
namespace {

// Windows' own codes: the four errors users can act on get words, a full disk is its number.
TEST(IoErrorMessage, NamesTheWindowsErrorsUsersCanActOn) {
    const std::pair<int, std::string> cases[] = {
        {ERROR_FILE_NOT_FOUND, "File not found"},
        {ERROR_PATH_NOT_FOUND, "Invalid filename"},
        {ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
        {ERROR_ACCESS_DENIED, "File access denied"},
        {ERROR_DISK_FULL, "I/O error 112"},
        {ERROR_HANDLE_DISK_FULL, "I/O error 39"},
        {ERROR_SHARING_VIOLATION, "I/O error 32"},
    };
    for (const auto& [code, message] : cases) {
        EXPECT_EQ(IoErrorMessage(code), message);
        EXPECT_EQ(std::string(IoFailure(code).what()), message);
    }
}

TEST(IoFailure, DetailGivesTheSystemsWordsInLowerCaseWithoutAFullStop) {
    const std::string detail =
        IoFailure(ERROR_DISK_FULL, FileOperation::Write, "C:\\data\\out.csv").Detail();
    const std::string start = "I/O error 112 (";
    const std::string end = ") writing C:\\data\\out.csv";
    ASSERT_TRUE(detail.starts_with(start) && detail.ends_with(end)) << detail;
    const std::string words =
        detail.substr(start.size(), detail.size() - start.size() - end.size());
    EXPECT_FALSE(words.empty());
    EXPECT_FALSE(words.back() == '.' || words.back() == '\n') << words;
    EXPECT_TRUE(words[0] < 'A' || words[0] > 'Z') << words;
}

// A file another program holds (a logger writing the data file, a spreadsheet holding the
// copy) is said in words that tell what to do, for opening and for putting in place alike.
TEST(IoFailure, AFileHeldByAnotherProgramAsksToCloseIt) {
    const std::string held =
        " is open in another program (it is being written, or a spreadsheet holds it): close it "
        "and try again";
    const struct {
        IoFailure failure;
        std::string words;
    } cases[] = {
        {IoFailure(ERROR_SHARING_VIOLATION, FileOperation::Open, "Day1.csv"), "Day1.csv" + held},
        {IoFailure(ERROR_LOCK_VIOLATION, FileOperation::Read, "Day1.csv"), "Day1.csv" + held},
        {IoFailure(ERROR_SHARING_VIOLATION, FileOperation::Replace, "C:\\data\\out.csv"),
         "C:\\data\\out.csv" + held},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.failure.Held());
        EXPECT_EQ(c.failure.Detail(), c.words);
        EXPECT_EQ(c.failure.Reason(), c.words);
        EXPECT_EQ(c.failure.Where(), "");
    }
    EXPECT_FALSE(IoFailure(ERROR_ACCESS_DENIED, FileOperation::Replace, "o").Held());
    EXPECT_FALSE(IoFailure(ERROR_DISK_FULL, FileOperation::Write, "o").Held());
}

}  // namespace
}  // namespace tolvex::platform
