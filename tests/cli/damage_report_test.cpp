// What the real program says of the rows it replaced and the data it left unread: a summary per
// file on standard error, or one CSV report for the batch.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::ProgramRun;
using testing::ProgramSetup;
using testing::ReadBytes;
using testing::TempDir;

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

}  // namespace
}  // namespace tolvex
