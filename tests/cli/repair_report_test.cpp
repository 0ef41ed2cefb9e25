// The CSV report of a batch: what tolvex-repair lists of the rows it replaced and the data it
// left unread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "cli/repair_report.h"
#include "temp_dir.h"

namespace tolvex::cli {
namespace {

using tolvex::testing::ReadBytes;
using tolvex::testing::TempDir;
using tolvex::testing::WriteBytes;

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
    RepairReport report(path, 3, false);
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

TEST(RepairReport, AFileThatHoldsBackTooMuchWaitsForTheFilesBeforeIt) {
    TempDir dir;
    const std::string path = dir.File("report.csv");
    RepairReport report(path, 2, false);
    const std::string detail(1000, 'x');
    const int records = static_cast<int>(2 * RepairReport::kHeldBytes / detail.size());
    std::atomic<int> added{0};
    // The second file's records while the first runs: it may hold back only so many.
    std::thread second([&] {
        for (int i = 1; i <= records; ++i) {
            report.Add(1, "b.csv", i, "zero-row", detail);
            ++added;
        }
        report.FileDone(1);
    });
    while (added < records / 4) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // About half of them fill the bound; a few more than half would be past it.
    EXPECT_LT(added.load(), records / 2 + 10) << "the held records grew past their bound";
    report.Add(0, "a.csv", 1, "zero-row", "");
    report.FileDone(0);
    second.join();
    report.Close();
    const std::string text = ReadBytes(path);
    EXPECT_TRUE(text.starts_with("file,line,what,detail\r\na.csv,1,zero-row,\r\nb.csv,1,"));
    EXPECT_TRUE(
        text.ends_with("b.csv," + std::to_string(records) + ",zero-row," + detail + "\r\n"));
}

TEST(ReportProblem, OnlyAnEarlierReportIsReplacedAndOnlyWithForce) {
    TempDir dir;
    WriteBytes(dir.File("report.csv"), "file,line,what,detail\r\n");
    WriteBytes(dir.File("Day1.csv"), "Title\r\n");
    WriteBytes(dir.File("empty.csv"), "");
    std::filesystem::create_directory(dir.File("folder"));
    struct Case {
        std::string name;
        bool force;
        bool refused;
    };
    for (const Case& c : {Case{"new.csv", false, false}, Case{"report.csv", false, true},
                          Case{"report.csv", true, false}, Case{"Day1.csv", true, true},
                          Case{"empty.csv", true, true}, Case{"folder", true, true}}) {
        const std::string problem = ReportProblem(dir.File(c.name), c.force);
        EXPECT_EQ(!problem.empty(), c.refused) << c.name << " " << c.force << ": " << problem;
    }
    EXPECT_EQ(ReportProblem("/dev/null", false), "") << "a device is written in place";
}

}  // namespace
}  // namespace tolvex::cli
