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

// Opens a report at `path` and numbers `files` files in it.
void Start(RepairReport& report, int files) {
    for (int i = 0; i < files; ++i) {
        EXPECT_EQ(report.StartFile(), static_cast<std::size_t>(i));
    }
}

TEST(RepairReport, ListsFilesInTheirOrderWhateverOrderTheyFinishIn) {
    TempDir dir;
    const std::string path = dir.File("report.csv");
    RepairReport report(path, NameSet());
    Start(report, 3);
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
    RepairReport report(path, NameSet());
    Start(report, 2);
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

TEST(ReportProblem, OnlyANewFileOrAnEarlierReportIsWritten) {
    TempDir dir;
    WriteBytes(dir.File("report.csv"), "file,line,what,detail\r\n");
    WriteBytes(dir.File("Day1.csv"), "Title\r\n");
    WriteBytes(dir.File("empty.csv"), "");
    std::filesystem::create_directory(dir.File("folder"));
    struct Case {
        std::string name;
        bool refused;
    };
    for (const Case& c : {Case{"new.csv", false}, Case{"report.csv", false}, Case{"Day1.csv", true},
                          Case{"empty.csv", true}, Case{"folder", true}}) {
        const std::string problem = ReportProblem(dir.File(c.name));
        EXPECT_EQ(!problem.empty(), c.refused) << c.name << ": " << problem;
    }
    EXPECT_EQ(ReportProblem("/dev/null"), "") << "a device is written in place";
}

const std::string kHeader = "file,line,what,detail\r\n";

TEST(RepairReport, UpdatesAnEarlierReportWithTheFilesItGivesAgain) {
    TempDir dir;
    const std::string path = dir.File("report.csv");
    // Three files of an earlier run, one of them named with a comma; and a kind of record
    // this program does not write, which passes through as it is.
    WriteBytes(path, kHeader +
                         "a.csv,4,zero-row,x\r\n"
                         "\"b,1.csv\",9,end-mark,the rest not read\r\n"
                         "\"b,1.csv\",12,zero-row,\r\n"
                         "c.csv,0,some-new-kind,\"say \"\"so\"\"\"\r\n");
    NameSet given;
    for (const char* name : {"b,1.csv", "d.csv"}) {
        given.Add(name);
    }
    given.Seal();
    RepairReport report(path, given);
    Start(report, 2);
    report.Add(1, "d.csv", 7, "zero-row", "");
    report.Add(0, "b,1.csv", 12, "zero-row", "");
    report.FileDone(0);
    report.FileDone(1);
    EXPECT_TRUE(ReadBytes(path).starts_with(kHeader + "a.csv")) << "the earlier report stays";
    report.Close();
    EXPECT_EQ(ReadBytes(path), kHeader +
                                   "a.csv,4,zero-row,x\r\n"
                                   "c.csv,0,some-new-kind,\"say \"\"so\"\"\"\r\n"
                                   "\"b,1.csv\",12,zero-row,\r\n"
                                   "d.csv,7,zero-row,\r\n");
}

TEST(RepairReport, ASignalKeepsTheRecordsOfTheFilesDoneOnly) {
    TempDir dir;
    const std::string path = dir.File("report.csv");
    WriteBytes(path, kHeader + "old.csv,1,zero-row,\r\n");
    RepairReport report(path, NameSet());
    Start(report, 5);
    // File 0 runs, its records written through; 1 and 3 are done and wait for it; 2 was cut
    // short; 4 runs.
    report.Add(0, "a.csv", 1, "zero-row", "");
    report.Add(1, "b.csv", 2, "zero-row", "");
    report.FileDone(1);
    report.Add(2, "c.csv", 3, "zero-row", "");
    report.FileDone(2, false);
    report.Add(3, "d.csv", 4, "zero-row", "");
    report.FileDone(3);
    report.Add(4, "e.csv", 5, "zero-row", "");
    EXPECT_TRUE(report.CloseEarly());
    EXPECT_EQ(ReadBytes(path), kHeader +
                                   "old.csv,1,zero-row,\r\n"
                                   "b.csv,2,zero-row,\r\n"
                                   "d.csv,4,zero-row,\r\n");
    // The run's own ending, after the signal's, changes nothing.
    report.FileDone(0);
    report.FileDone(4);
    report.Close();
    EXPECT_FALSE(report.CloseEarly());
    EXPECT_TRUE(ReadBytes(path).ends_with("d.csv,4,zero-row,\r\n"));
}

TEST(RepairReport, AFileCutShortLeavesNoRecords) {
    TempDir dir;
    const std::string path = dir.File("report.csv");
    RepairReport report(path, NameSet());
    Start(report, 3);
    report.Add(0, "a.csv", 1, "zero-row", std::string(100000, 'x'));  // written through
    report.Add(1, "b.csv", 2, "zero-row", "");                        // held back
    report.FileDone(0, false);
    report.Add(2, "c.csv", 3, "zero-row", "");
    report.FileDone(1, false);
    report.FileDone(2);
    report.Close();
    EXPECT_EQ(ReadBytes(path), kHeader + "c.csv,3,zero-row,\r\n");
}

}  // namespace
}  // namespace tolvex::cli
