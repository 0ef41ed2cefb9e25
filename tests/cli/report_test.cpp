// What tolvex-repair says about the rows it replaced and the data it left unread: the summary
// line on standard error, and the CSV report of a batch.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/damage.h"
#include "cli/repair_report.h"
#include "temp_dir.h"

namespace tolvex::cli {
namespace {

using tolvex::testing::ReadBytes;
using tolvex::testing::TempDir;

// Feeds each line number through RowReplaced, so the count and the line list in the summary come
// from the same calls; the total of data rows is set apart and is not derived from them.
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
    // Row total, mark line and byte count are set directly, with no replaced row, so the expected
    // summary has only its stopping part.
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

TEST(ReportDetails, ShowPrintableAsciiAndEscapeTheRest) {
    EXPECT_EQ(ReplacedRowDetail("12.5, 1.0"), "12.5, 1.0");
    // The explicit length 7 keeps the NUL inside the string; without it, construction would end
    // after the first letter.
    EXPECT_EQ(ReplacedRowDetail(std::string("a\0\t\x7F\xC3\xA9z", 7)),
              "a\\x00\\x09\\x7F\\xC3\\xA9z");
    // A long row is cut to 80 characters in the report.
    EXPECT_EQ(ReplacedRowDetail(std::string(200, 'x')), std::string(80, 'x'));
    // The report's detail has plain digits, while the summary line groups the same number by
    // thousands.
    EXPECT_EQ(EndMarkDetail(39882112), "39882112 bytes not read");
    EXPECT_EQ(EndMarkDetail(std::nullopt), "the rest not read");
    EXPECT_EQ(GroupedThousands(0), "0");
    EXPECT_EQ(GroupedThousands(999), "999");
    EXPECT_EQ(GroupedThousands(1000), "1,000");
    EXPECT_EQ(GroupedThousands(39882112), "39,882,112");
}

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(CsvField("Day1.csv"), "Day1.csv");
    EXPECT_EQ(CsvField("12.5, 1.0"), "\"12.5, 1.0\"");
    // A quote inside a field is doubled, and the whole field is then put in quotes.
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(CsvField(""), "");
}

TEST(RepairReport, ListsFilesInTheirOrderWhateverOrderTheyFinishIn) {
    TempDir dir;
    const std::string path = dir.File("report.csv");
    // The indexes 0 to 2 given to Add and FileDone decide the order of the files in the report,
    // not the order of the calls.
    RepairReport report(path, 3);
    // The third file and the second report before the first is done.
    report.Add(2, "c.csv", 7, "zero-row", "x");
    report.Add(1, "b,1.csv", 3, "end-mark", "the rest not read");
    report.Add(0, "a.csv", 9, "zero-row", "1, 2");
    report.FileDone(2);
    EXPECT_FALSE(std::filesystem::exists(path)) << "the report appears only once it is whole";
    report.Add(0, "a.csv", 12, "zero-row", "");
    report.FileDone(0);
    report.FileDone(1);
    // The report is read only after Close, when the three files are done.
    report.Close();
    EXPECT_EQ(ReadBytes(path),
              "file,line,what,detail\r\n"
              "a.csv,9,zero-row,\"1, 2\"\r\n"
              "a.csv,12,zero-row,\r\n"
              "\"b,1.csv\",3,end-mark,the rest not read\r\n"
              "c.csv,7,zero-row,x\r\n");
}

}  // namespace
}  // namespace tolvex::cli
