// What a repair replaced or left unread, in the words both front ends show.

#include "engine/damage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvex {
namespace {

Damage Replaced(std::int64_t rows, std::vector<std::int64_t> lines) {
    Damage damage;
    damage.rows = rows;
    for (std::int64_t line : lines) {
        damage.RowReplaced(line);
    }
    return damage;
}

TEST(DamageSummary, SaysWhichRowsWereReplacedAndWhereReadingStopped) {
    Damage stopped;
    stopped.rows = 119;
    stopped.markLine = 120;
    stopped.bytesNotRead = 39882112;
    Damage both = Replaced(36, {45, 98});
    both.markLine = 120;  // from standard input: its size is not known
    std::vector<std::int64_t> many;
    for (int line = 10; line < 10 + 1234; ++line) {
        many.push_back(line);
    }
    const struct {
        Damage damage;
        std::string summary;
    } cases[] = {
        {Replaced(36, {45, 98}),
         "Day1.csv: 2 of 36 data rows replaced by zero rows (lines 45, 98)"},
        {Replaced(36, {45}), "Day1.csv: 1 of 36 data rows replaced by zero rows (line 45)"},
        {Replaced(5000, many),
         "Day1.csv: 1,234 of 5,000 data rows replaced by zero rows (lines 10, 11, 12, 13, 14, "
         "15, 16, 17, 18, 19 and 1,224 more)"},
        {stopped,
         "Day1.csv: stopped at line 120 (0x1A at the start of a row); 39,882,112 bytes not read"},
        {both,
         "Day1.csv: 2 of 36 data rows replaced by zero rows (lines 45, 98); stopped at line 120 "
         "(0x1A at the start of a row); the rest not read"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.damage.Any());
        EXPECT_EQ(DamageSummary("Day1.csv", c.damage), c.summary);
    }
    EXPECT_FALSE(Damage{}.Any());
}

TEST(DamageSummary, SaysThatAnEmptyFileGaveOnlyTheFillerRow) {
    Damage empty;
    empty.rows = 1;
    empty.emptyFile = true;
    EXPECT_TRUE(empty.Any());
    EXPECT_EQ(DamageSummary("Day1.csv", empty),
              "Day1.csv is empty: its copy holds only the filler row");
    // The window shows the text alone, after the copy's path.
    EXPECT_EQ(DamageText(empty), "The data file is empty: its copy holds only the filler row");
}

TEST(ReportDetails, ShowPrintableAsciiAndEscapeTheRest) {
    EXPECT_EQ(ReplacedRowDetail("12.5, 1.0"), "12.5, 1.0");
    EXPECT_EQ(ReplacedRowDetail(std::string("a\0\t\x7F\xC3\xA9z", 7)),
              "a\\x00\\x09\\x7F\\xC3\\xA9z");
    EXPECT_EQ(ReplacedRowDetail(std::string(200, 'x')), std::string(80, 'x'));
    EXPECT_EQ(EndMarkDetail(39882112), "39882112 bytes not read");
    EXPECT_EQ(EndMarkDetail(std::nullopt), "the rest not read");
    EXPECT_EQ(GroupedThousands(0), "0");
    EXPECT_EQ(GroupedThousands(999), "999");
    EXPECT_EQ(GroupedThousands(1000), "1,000");
    EXPECT_EQ(GroupedThousands(39882112), "39,882,112");
}

}  // namespace
}  // namespace tolvex
