// What the real program says of the rows it replaced and the data it left unread: a summary per
// file on standard error, or one CSV report for the batch.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"
#include "sample_rows.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::ProgramRun;
using testing::ProgramSetup;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const std::string kData = TOLVEX_TEST_DATA;

class DamagedFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name :
             {"zero_rows.csv", "end_mark.csv", "mixed_line_ends.csv", "end_of_file_mark.csv"}) {
            std::filesystem::copy_file(kData + "/" + name, dir_.File(name));
        }
        std::filesystem::copy_file(TOLVEX_EXAMPLES "/Day1.csv", dir_.File("Day1.csv"));
        setup_.folder = dir_.path();
    }
    ProgramRun Run(std::vector<std::string> args) {
        return testing::RunProgram(TOLVEX_REPAIR_PROGRAM, args, setup_);
    }

    TempDir dir_;
    ProgramSetup setup_;
};

TEST_F(DamagedFiles, EachFileWithDamageGetsOneSummaryAfterItsResult) {
    ProgramRun run = Run({"zero_rows.csv", "end_mark.csv", "mixed_line_ends.csv",
                          "end_of_file_mark.csv", "--jobs", "1", "--out-dir", "out"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              "zero_rows.csv: 3 of 6 data rows replaced by zero rows (lines 10, 12, 13)\n"
              "end_mark.csv: 1 of 2 data rows replaced by zero rows (line 10); stopped at line 11 "
              "(0x1A at the start of a row); 5,001 bytes not read\n"
              "mixed_line_ends.csv: 2 of 4 data rows replaced by zero rows (lines 9, 11)\n");
    // --quiet leaves them out.
    run = Run({"zero_rows.csv", "end_mark.csv", "--out-dir", "quiet", "--quiet"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

TEST_F(DamagedFiles, TheReportListsEveryEventOfTheBatchInOrder) {
    for (const char* jobs : {"1", "2"}) {
        ProgramRun run = Run({"zero_rows.csv", "end_mark.csv", "end_of_file_mark.csv", "--jobs",
                              jobs, "--out-dir", "out", "--force", "--report", "report.csv"});
        EXPECT_EQ(run.status, 0) << run.err;
        // The report has it all, so standard error has no summaries.
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(ReadBytes(dir_.File("report.csv")), ReadBytes(kData + "/report_of_two.csv"))
            << jobs << " jobs";
    }
    // --quiet keeps the report whole.
    ProgramRun run = Run({"zero_rows.csv", "end_mark.csv", "--out-dir", "out", "--force",
                          "--report", "quiet.csv", "--quiet"});
    EXPECT_EQ(ReadBytes(dir_.File("quiet.csv")), ReadBytes(kData + "/report_of_two.csv"));
}

// The report's records, each without its file, and an end mark without the bytes it left,
// which standard input cannot tell.
std::vector<std::string> RecordsOf(const std::string& report) {
    std::vector<std::string> records;
    for (std::size_t at = report.find("\r\n") + 2; at < report.size();) {
        const std::size_t end = report.find("\r\n", at);
        std::string record = report.substr(at, end - at);
        record.erase(0, record.find(',') + 1);
        if (record.find(",end-mark,") != std::string::npos) {
            record.erase(record.rfind(','));
        }
        records.push_back(record);
        at = end + 2;
    }
    return records;
}

// A large data file is repaired in pieces on every core; standard input, which cannot be read
// at offsets, in one pass. Both give the same copy and tell the same rows, lines and end mark.
TEST_F(DamagedFiles, ALargeFileInPiecesSaysWhatOnePassSays) {
    std::string rows;
    for (int i = 0; i < 80'000; ++i) {
        if (i == 79'000) {
            rows +=
                "\x1A"
                "end\r\n";
        } else if (i % 997 == 1) {
            rows += "bad row\r\n";
        } else if (i % 1999 == 5) {
            rows += "\n";
        } else {
            rows += testing::kGoodRow.substr(0, i % 3001 == 7 ? 30 : std::string::npos) + "\r\n";
        }
    }
    WriteBytes(dir_.File("big.csv"), testing::kHeader + rows);
    ProgramRun pieces = Run({"big.csv", "-o", "pieces.csv", "--report", "pieces-report.csv"});
    setup_.input = dir_.File("big.csv");
    ProgramRun onePass = Run({"-", "-o", "one-pass.csv", "--report", "one-pass-report.csv"});
    EXPECT_EQ(pieces.status, 0) << pieces.err;
    EXPECT_EQ(onePass.status, 0) << onePass.err;
    EXPECT_TRUE(ReadBytes(dir_.File("pieces.csv")) == ReadBytes(dir_.File("one-pass.csv")));
    const std::vector<std::string> told = RecordsOf(ReadBytes(dir_.File("pieces-report.csv")));
    EXPECT_EQ(told, RecordsOf(ReadBytes(dir_.File("one-pass-report.csv"))));
    ASSERT_GT(told.size(), 100u);
    EXPECT_EQ(told.back(), "79009,end-mark");  // the heading is line 8
}

TEST_F(DamagedFiles, FilesWithoutDamageGiveNoSummaryAndAnEmptyReport) {
    // A lone 0x1A as the very last byte is the old end-of-file mark.
    ProgramRun run = Run({"end_of_file_mark.csv", "--report", "report.csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(dir_.File("report.csv")), "file,line,what,detail\r\n");
}

TEST_F(DamagedFiles, TheReportIsNeverAnInputOrACopy) {
    for (const char* report : {"Day1.csv", "Day1.repaired.csv", "./Day1.csv"}) {
        ProgramRun run = Run({"Day1.csv", "--report", report, "--force"});
        EXPECT_EQ(run.status, 2) << report;
        EXPECT_NE(run.err.find("the report"), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadBytes(dir_.File("Day1.csv")), ReadBytes(TOLVEX_EXAMPLES "/Day1.csv"));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("Day1.repaired.csv")));
}

TEST_F(DamagedFiles, TheReportUpdatesAnEarlierReportAndReplacesNothingElse) {
    const std::string earlier = "file,line,what,detail\r\nx.csv,9,zero-row,\r\n";
    WriteBytes(dir_.File("earlier.csv"), earlier);
    const std::string day1 = ReadBytes(dir_.File("Day1.csv"));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        // "-r" for "recursive": once it took Day1.csv for the report and wrote over it.
        {{"-r", "Day1.csv", "zero_rows.csv"}, 2, "unknown option -r"},
        // An empty value takes the next argument: that file is kept all the same.
        {{"--report=", "Day1.csv", "zero_rows.csv"}, 2, "the report Day1.csv would replace"},
        {{"zero_rows.csv", "--report", "Day1.csv"}, 2, "is not a report"},
        {{"zero_rows.csv", "--report", "Day1.csv", "--force"}, 2, "is not a report"},
    };
    for (const Case& c : cases) {
        ProgramRun run = Run(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args[1];
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(dir_.File("Day1.csv")), day1);
        EXPECT_EQ(ReadBytes(dir_.File("earlier.csv")), earlier);
        EXPECT_FALSE(std::filesystem::exists(dir_.File("zero_rows.repaired.csv")));
    }
    // An earlier report is updated: what it says of other files stays, and a run that gives a
    // file again (a retry, a run with --force) leaves that file's records once.
    for (const char* force : {"", "--force"}) {
        std::vector<std::string> args = {"zero_rows.csv", "--report", "earlier.csv"};
        if (*force != '\0') {
            args.push_back(force);
        }
        ProgramRun run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string report = ReadBytes(dir_.File("earlier.csv"));
        EXPECT_TRUE(report.starts_with(earlier + "zero_rows.csv,10,zero-row,")) << report;
        EXPECT_EQ(report.find("zero_rows.csv,10,"), report.rfind("zero_rows.csv,10,")) << report;
    }
}

TEST_F(DamagedFiles, AnEmptyFileIsSaidToHoldOnlyTheFillerRow) {
    WriteBytes(dir_.File("empty.csv"), "");
    ProgramRun run = Run({"empty.csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "empty.csv is empty: its copy holds only the filler row\n");
    EXPECT_EQ(ReadBytes(dir_.File("empty.repaired.csv")), testing::kRepairedEmpty);
    run = Run({"empty.csv", "--force", "--report", "report.csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir_.File("report.csv")),
              "file,line,what,detail\r\nempty.csv,0,empty,its copy holds only the filler row\r\n");
}

}  // namespace
}  // namespace tolvex
