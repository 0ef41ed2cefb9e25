// The CSV report of a batch: what tolvex-repair lists of the rows it replaced and the data it
// left unread.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/repair_report.h"
#include "temp_dir.h"

namespace tolvex::cli {
namespace {

using tolvex::testing::ReadBytes;
using tolvex::testing::TempDir;

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(CsvField("Day1.csv"), "Day1.csv");
    EXPECT_EQ(CsvField("12.5, 1.0"), "\"12.5, 1.0\"");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(CsvField(""), "");
}

TEST(RepairReport, ListsFilesInTheirOrderWhateverOrderTheyFinishIn) {
    TempDir dir;
    const std::string path = dir.File("report.csv");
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
