#include "engine/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace tolvex {
namespace {

TEST(IoErrorMessage, NamesTheErrorsUsersCanActOn) {
    const std::pair<int, std::string> cases[] = {
        {ENOENT, "File not found"},      {ENOTDIR, "Invalid filename"},
        {EMFILE, "Too many open files"}, {EACCES, "File access denied"},
        {EPERM, "File access denied"},   {ENOSPC, "I/O error 28"},
        {EISDIR, "I/O error 21"},        {EIO, "I/O error 5"},
    };
    for (const auto& [code, message] : cases) {
        EXPECT_EQ(IoErrorMessage(code), message);
        EXPECT_EQ(IoFailure(code).code(), code);
        EXPECT_EQ(std::string(IoFailure(code).what()), message);
    }
    EXPECT_STREQ(FloatingPointOverflow().what(), "Floating point overflow");
}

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

}  // namespace
}  // namespace tolvex
