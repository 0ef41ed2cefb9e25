// The live line's pieces: sizes, durations, and what fits a terminal's width.

#include "cli/progress_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvex::cli {
namespace {

TEST(ProgressDisplay, FormatsSizesAndDurations) {
    EXPECT_EQ(FormatBytes(999), "999 B");
    EXPECT_EQ(FormatBytes(1500), "1.5 kB");
    // Units step by 1000, not 1024: 122343136 / 1000000 is 122.34, shown with one decimal.
    EXPECT_EQ(FormatBytes(122343136), "122.3 MB");
    EXPECT_EQ(FormatBytes(2.5e12), "2.5 TB");
    EXPECT_EQ(FormatDuration(0.4), "0:00");
    EXPECT_EQ(FormatDuration(247), "4:07");
    // 3909 is 3600 + 5 * 60 + 9; once there are hours, the minutes are padded to two digits.
    EXPECT_EQ(FormatDuration(3909), "1:05:09");
}

TEST(LiveLine, IsWantedOnlyOnATerminalThatSaysItCanRedrawALine) {
#ifdef _WIN32
    const bool withoutTerm = true;  // a console sets no TERM
#else
    const bool withoutTerm = false;
#endif
    // An empty TERM counts as an unset one, and without a terminal no TERM helps.
    const struct {
        bool onTerminal;
        const char* term;
        bool wanted;
    } cases[] = {
        {true, "xterm-256color", true}, {true, "linux", true},   {true, "dumb", false},
        {true, nullptr, withoutTerm},   {true, "", withoutTerm}, {false, "xterm", false},
        {false, nullptr, false},
    };
    for (const auto& c : cases) {
        // Streaming a null char pointer is undefined, so an unset TERM is printed as a word.
        EXPECT_EQ(LiveLineWanted(c.onTerminal, c.term), c.wanted)
            << c.onTerminal << " " << (c.term == nullptr ? "(unset)" : c.term);
    }
}

TEST(LiveLine, KeepsWhatFitsLeavingOutTheLeastNeeded) {
    const std::vector<std::string> parts = {"Day1.csv", "36 rows", "3.7 kB of 7.3 kB", "1.2 MB/s",
                                            "0:01 left"};
    // All five parts, joined by two spaces, take 56 characters, and one column stays free: 57
    // columns hold them, 56 drop the last part. At 6 even the name is cut, to 5 characters; 0
    // columns must not wrap around to a huge unsigned width.
    const struct {
        std::size_t columns;
        std::string line;
    } cases[] = {
        {200, "Day1.csv  36 rows  3.7 kB of 7.3 kB  1.2 MB/s  0:01 left"},
        {57, "Day1.csv  36 rows  3.7 kB of 7.3 kB  1.2 MB/s  0:01 left"},
        {56, "Day1.csv  36 rows  3.7 kB of 7.3 kB  1.2 MB/s"},
        {20, "Day1.csv  36 rows"},
        {6, "Day1."},
        {0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LiveLine(parts, c.columns), c.line) << c.columns;
    }
}

}  // namespace
}  // namespace tolvex::cli
