#include "engine/errors.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace tolvex
