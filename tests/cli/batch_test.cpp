// The batch form of tolvex-repair: the real program on folders of good, refused and failing
// files. The pieces it is made of have tests of their own (batch_run_test, options_test,
// progress_display_test).

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/batch_run.h"
#include "cli/options.h"
#include "cli/progress_display.h"
#include "program_run.h"
#include "sample_files.h"
#include "temp_dir.h"

namespace tolvex::cli {
namespace {

using tolvex::testing::ReadBytes;
using tolvex::testing::TempDir;
using tolvex::testing::WriteBytes;

using testing::kRepairedSample;
using testing::kSample;
// The sample has one empty data row, at line 44: what is said of it after its result line.
const std::string kSampleDamage = ": 1 of 36 data rows replaced by zero rows (line 44)\n";
// A data row whose second number is beyond a double: the run fails at that row.
const std::string kOverflowing =
    "T\r\ni\r\n\r\n\r\n\r\n\r\nh\r\n0000001.000, 1" + std::string(400, '0') + ", 1\r\n";

using tolvex::testing::ProgramRun;

// Runs the program in `dir` with `args`, standard input from `input` (or nothing).
ProgramRun RunProgram(const std::vector<std::string>& args, const TempDir& dir,
                      const std::string& input = "/dev/null") {
    tolvex::testing::ProgramSetup setup;
    setup.folder = dir.path();
    setup.input = input;
    return tolvex::testing::RunProgram(TOLVEX_REPAIR_PROGRAM, args, setup);
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

// A folder with two good files, one refused and one that fails halfway.
class BatchFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(dir_.File("Day1.csv"), ReadBytes(kSample));
        WriteBytes(dir_.File("Day2.CSV"), ReadBytes(kSample));
        WriteBytes(dir_.File("Translated.csv"), "Translated run\r\n");
        WriteBytes(dir_.File("Broken.csv"), kOverflowing);
    }
    TempDir dir_;
};

TEST_F(BatchFolder, RepairsEveryGoodFileBesideItsInput) {
    for (const char* jobs : {"1", "2", "8"}) {
        ProgramRun run = RunProgram({"Day1.csv", "Day2.CSV", "--jobs", jobs, "--force"}, dir_);
        EXPECT_EQ(run.status, 0) << run.err;
        // Not a terminal: no progress line, only what each repair replaced.
        EXPECT_NE(run.err.find("Day1.csv" + kSampleDamage), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Day2.CSV" + kSampleDamage), std::string::npos) << run.err;
        EXPECT_EQ(run.err.size(), 2 * kSampleDamage.size() + 16) << run.err;
        EXPECT_NE(run.out.find("repaired Day1.csv -> Day1.repaired.csv\n"), std::string::npos);
        EXPECT_NE(run.out.find("repaired Day2.CSV -> Day2.repaired.csv\n"), std::string::npos);
        EXPECT_NE(run.out.find("2 repaired, 0 refused, 0 failed\n"), std::string::npos);
        EXPECT_EQ(ReadBytes(dir_.File("Day1.repaired.csv")), ReadBytes(kRepairedSample));
        EXPECT_EQ(ReadBytes(dir_.File("Day2.repaired.csv")), ReadBytes(kRepairedSample));
    }
    EXPECT_EQ(ReadBytes(dir_.File("Day1.csv")), ReadBytes(kSample));
}

TEST_F(BatchFolder, RepairsALoneFileBesideItself) {
    ProgramRun run = RunProgram({"Day1.csv"}, dir_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "repaired Day1.csv -> Day1.repaired.csv\n1 repaired, 0 refused, 0 failed\n");
    EXPECT_EQ(ReadBytes(dir_.File("Day1.repaired.csv")), ReadBytes(kRepairedSample));
    EXPECT_EQ(ReadBytes(dir_.File("Day1.csv")), ReadBytes(kSample));
}

TEST_F(BatchFolder, ReportsRefusedAndFailedFilesAmongGoodOnes) {
    ProgramRun run =
        RunProgram({"Day1.csv", "Translated.csv", "Day2.CSV", "--out-dir", "out"}, dir_);
    EXPECT_EQ(run.status, 3);
    // The files are repaired two at a time: their lines come in either order.
    for (const std::string& line :
         {std::string("refused Translated.csv: Can not repair a translated file\n"),
          "Day1.csv" + kSampleDamage, "Day2.CSV" + kSampleDamage}) {
        EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    }
    EXPECT_NE(run.out.find("2 repaired, 1 refused, 0 failed\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(dir_.File("out/Day1.repaired.csv")), ReadBytes(kRepairedSample));
    EXPECT_EQ(ReadBytes(dir_.File("out/Day2.repaired.csv")), ReadBytes(kRepairedSample));
    // A refused file leaves no empty copy behind to block the next run.
    EXPECT_FALSE(Exists(dir_.File("out/Translated.repaired.csv")));

    run = RunProgram({"Broken.csv", "Translated.csv", "Day1.csv", "missing.csv", "--force"}, dir_);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("failed Broken.csv at line 8: Floating point overflow.\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("failed missing.csv: File not found (no such file or directory) "
                           "opening missing.csv.\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("refused Translated.csv: "), std::string::npos);
    EXPECT_NE(run.out.find("1 repaired, 1 refused, 2 failed\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(dir_.File("Day1.repaired.csv")), ReadBytes(kRepairedSample));
    // A file that failed leaves no copy, unless --keep-partial asks for the rows before the
    // error.
    EXPECT_FALSE(Exists(dir_.File("Broken.repaired.csv")));
    run = RunProgram({"Broken.csv", "--keep-partial"}, dir_);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadBytes(dir_.File("Broken.repaired.csv")),
              "Repaired T\r\ni   , , , , , , 0, , , , , 0.00, \r\n\r\n\r\n\r\n\r\nh\r\n");
    EXPECT_EQ(ReadBytes(dir_.File("Broken.csv")), kOverflowing);
}

TEST_F(BatchFolder, SkipsExistingCopiesUnlessForced) {
    WriteBytes(dir_.File("Day1.repaired.csv"), "keep me");
    ProgramRun run = RunProgram({"Day1.csv", "Day2.CSV"}, dir_);
    EXPECT_EQ(run.status, 3);
    // The two files are repaired at once: their lines come in either order.
    const std::string skipped =
        "refused Day1.csv: Day1.repaired.csv: the file exists (--force replaces it)\n";
    EXPECT_NE(run.err.find(skipped), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Day2.CSV" + kSampleDamage), std::string::npos) << run.err;
    EXPECT_EQ(run.err.size(), skipped.size() + 8 + kSampleDamage.size()) << run.err;
    EXPECT_EQ(ReadBytes(dir_.File("Day1.repaired.csv")), "keep me");
    EXPECT_EQ(ReadBytes(dir_.File("Day2.repaired.csv")), ReadBytes(kRepairedSample));

    run = RunProgram({"Day1.csv", "Day2.CSV", "--force"}, dir_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir_.File("Day1.repaired.csv")), ReadBytes(kRepairedSample));
}

TEST_F(BatchFolder, StopsBeforeWritingWhenTwoInputsShareACopy) {
    ASSERT_EQ(::mkdir(dir_.File("b").c_str(), 0777), 0);
    WriteBytes(dir_.File("b/Day1.csv"), ReadBytes(kSample));
    ProgramRun run = RunProgram({"Day2.CSV", "Day1.csv", "b/Day1.csv", "--out-dir", "out"}, dir_);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(
        run.err.find("Day1.csv and b/Day1.csv would both be written to out/Day1.repaired.csv"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(Exists(dir_.File("out")));
    EXPECT_FALSE(Exists(dir_.File("Day2.repaired.csv")));
}

TEST_F(BatchFolder, NeverWritesOverAnInput) {
    // Through a hard link, the copy of Day1.csv would be Day1.csv itself; the repair session
    // refuses it even with --force.
    ASSERT_EQ(::mkdir(dir_.File("out").c_str(), 0777), 0);
    ASSERT_EQ(::link(dir_.File("Day1.csv").c_str(), dir_.File("out/Day1.repaired.csv").c_str()), 0);
    ProgramRun run = RunProgram({"Day1.csv", "Day2.CSV", "--out-dir", "out", "--force"}, dir_);
    EXPECT_EQ(run.status, 1);
    // The two files are repaired at once: their lines come in either order.
    const std::string refused =
        "failed Day1.csv: Cannot create out/Day1.repaired.csv: it is the data file.\n";
    EXPECT_NE(run.err.find(refused), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Day2.CSV" + kSampleDamage), std::string::npos) << run.err;
    EXPECT_EQ(run.err.size(), refused.size() + 8 + kSampleDamage.size()) << run.err;
    EXPECT_EQ(ReadBytes(dir_.File("Day1.csv")), ReadBytes(kSample));
}

TEST_F(BatchFolder, ReadsStandardInputAndWritesStandardOutput) {
    ProgramRun run = RunProgram({"-"}, dir_, dir_.File("Day1.csv"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ReadBytes(kRepairedSample));
    EXPECT_EQ(run.err, "standard input" + kSampleDamage);

    run = RunProgram({"-", "Day2.CSV"}, dir_, dir_.File("Day1.csv"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ReadBytes(kRepairedSample));  // no result lines mixed into the copy
    EXPECT_EQ(ReadBytes(dir_.File("Day2.repaired.csv")), ReadBytes(kRepairedSample));

    run = RunProgram({"Day1.csv", "-o", "-"}, dir_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ReadBytes(kRepairedSample));

    run = RunProgram({"-", "-o", "copy.csv"}, dir_, dir_.File("Translated.csv"));
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "refused standard input: Can not repair a translated file\n");
    EXPECT_FALSE(Exists(dir_.File("copy.csv")));
}

// Everything a program shows on a pseudo-terminal `columns` wide, with TERM set to `term`, or
// unset when it is empty.
std::string OnTerminal(const TempDir& dir, const std::string& options, int columns,
                       const std::string& term = "xterm") {
    std::string screen = dir.File(".screen");
    const std::string environment = term.empty() ? "env -u TERM" : "TERM=" + term;
    std::string command = "cd '" + dir.path() + "' && " + environment +
                          " script -qec \"stty cols " + std::to_string(columns) +
                          " 2>/dev/null; '" TOLVEX_REPAIR_PROGRAM
                          "' Day1.csv Day2.CSV --out-dir out --force " +
                          options + "\" /dev/null >'" + screen + "' 2>&1 </dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::string shown = ReadBytes(screen);
    std::remove(screen.c_str());
    return shown;
}

TEST_F(BatchFolder, ShowsALiveLineOnlyOnATerminalThatCanRedrawIt) {
    // script(1) runs the program on a pseudo-terminal and records everything it shows.
    if (std::system("command -v script >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "script(1) is not installed";
    }
    std::string shown = OnTerminal(dir_, "", 100);
    EXPECT_NE(shown.find(" rows  "), std::string::npos) << shown;
    EXPECT_NE(shown.find("\x1b[K"), std::string::npos) << shown;
    EXPECT_NE(shown.find("2 repaired, 0 refused, 0 failed"), std::string::npos) << shown;
    // --quiet draws no live line: what each file's repair replaced is all it shows.
    EXPECT_EQ(OnTerminal(dir_, "--quiet --jobs 1", 100),
              "Day1.csv" + kSampleDamage.substr(0, kSampleDamage.size() - 1) + "\r\nDay2.CSV" +
                  kSampleDamage.substr(0, kSampleDamage.size() - 1) + "\r\n");
    // A terminal that cannot redraw a line, or does not say what it is, gets the result lines
    // alone.
    for (const std::string term : {"dumb", ""}) {
        SCOPED_TRACE(term.empty() ? "TERM unset" : term);
        shown = OnTerminal(dir_, "", 100, term);
        EXPECT_EQ(shown.find("\x1b[K"), std::string::npos) << shown;
        EXPECT_NE(shown.find("2 repaired, 0 refused, 0 failed"), std::string::npos) << shown;
    }
}

TEST_F(BatchFolder, TheLiveLineFitsTheTerminal) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "script(1) is not installed";
    }
    const std::string shown = OnTerminal(dir_, "", 30);
    // Each drawing of the live line starts with a carriage return and a clear to the line's end,
    // and is drawn over by the next: a result line, which ends its line, may be longer.
    std::size_t drawn = 0;
    for (std::size_t at = shown.find("\r\x1b[K"); at != std::string::npos;
         at = shown.find("\r\x1b[K", at + 1)) {
        const std::size_t start = at + 4;
        const std::size_t end = shown.find_first_of("\r\n", start);
        if (end == std::string::npos || shown.compare(end, 2, "\r\n") == 0) {
            continue;
        }
        const std::string line = shown.substr(start, end - start);
        EXPECT_LT(line.size(), 30u) << line;
        drawn += line.empty() ? 0 : 1;
    }
    EXPECT_GT(drawn, 0u) << shown;
}

// --quiet leaves out the result lines and the summary, never what needs a look: a refusal, and
// what a repair replaced. A refusal is told at once and a repair once its copy is in place, so
// the two may come in either order.
TEST_F(BatchFolder, QuietPrintsOnlyWhatNeedsALook) {
    ProgramRun run = RunProgram({"Day1.csv", "Translated.csv", "--quiet", "--jobs", "1"}, dir_);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "");
    const std::string damage = "Day1.csv" + kSampleDamage;
    const std::string refusal = "refused Translated.csv: Can not repair a translated file\n";
    EXPECT_TRUE(run.err == damage + refusal || run.err == refusal + damage) << run.err;
}

TEST_F(BatchFolder, RejectsBadUsageWithStatusTwo) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"Day1.csv", "Day2.CSV", "--jobs", "none"}, {"-", "-"}}) {
        ProgramRun run = RunProgram(args, dir_);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(Exists(dir_.File("Day1.repaired.csv")));
}

}  // namespace
}  // namespace tolvex::cli
