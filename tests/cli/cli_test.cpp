// Runs the real tolvex-repair program and checks its exit status, messages and files.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"
#include "sample_files.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

using testing::ProgramRun;

// Runs the program with `args`, both output streams captured.
ProgramRun RunRepair(const std::vector<std::string>& args) {
    // The program runs with the default setup, with no folder chosen for it, so callers pass paths
    // they built with dir.File or kSample itself, and the expected messages must repeat those
    // paths exactly as given.
    return testing::RunProgram(TOLVEX_REPAIR_PROGRAM, args);
}

using testing::kRepairedSample;
using testing::kSample;

TEST(TolvexRepair, RepairsAFile) {
    TempDir dir;
    ProgramRun run = RunRepair({kSample, "-o", dir.File("out.csv")});
    EXPECT_EQ(run.status, 0) << run.err;
    // Comparing the whole of standard output also proves that a run with -o prints no summary
    // line. The result line goes to standard output, while the note on replaced rows goes to
    // standard error.
    EXPECT_EQ(run.out, "repaired " + kSample + " -> " + dir.File("out.csv") + "\n");
    // The sample's one empty data row is said to have been replaced.
    EXPECT_EQ(run.err, kSample + ": 1 of 36 data rows replaced by zero rows (line 44)\n");
    EXPECT_EQ(ReadBytes(dir.File("out.csv")), ReadBytes(kRepairedSample));
}

TEST(TolvexRepair, RefusesWithStatusThree) {
    TempDir dir;
    // One line is enough to bring on each refusal: the text that opens the file decides, and no
    // heading or data rows have to follow it.
    WriteBytes(dir.File("t.csv"), "Translated run\r\n");
    WriteBytes(dir.File("r.csv"), "Repaired run\r\n");
    ProgramRun run = RunRepair({dir.File("t.csv"), "-o", dir.File("t.out")});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "refused " + dir.File("t.csv") + ": Can not repair a translated file\n");
    run = RunRepair({dir.File("r.csv"), "-o", dir.File("r.out")});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "refused " + dir.File("r.csv") + ": Can not repair a repaired file\n");
    // The refused input must keep its bytes; the exit status alone would not show that.
    EXPECT_EQ(ReadBytes(dir.File("r.csv")), "Repaired run\r\n");
}

// A failure that will fail again has status 1; one that may pass on another try (a full disk),
// 75.
TEST(TolvexRepair, ReportsErrorsWithTheirStatus) {
    TempDir dir;
    WriteBytes(dir.File("in.csv"),
               "T\r\ni\r\n\r\n\r\n\r\n\r\nh\r\n0000001.000, 1" + std::string(400, '0') + ", 1\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
        // The default lets a case leave the status out; only the full disk sets its own.
        int status = 1;
    };
    const std::string sample = kSample;
    const Case cases[] = {
        {{dir.File("missing.csv"), "-o", dir.File("a.out")},
         "failed " + dir.File("missing.csv") + ": File not found (no such file or directory) " +
             "opening " + dir.File("missing.csv") + ".\n"},
        {{dir.path(), "-o", dir.File("b.out")},
         "failed " + dir.path() +
             " at line 1: I/O error 21 (is a directory) "
             "reading " +
             dir.path() + ".\n"},
        {{kSample, "-o", "/dev/full", "--force"},
         "failed " + sample + " at line 49: I/O error 28 (no space left on device) writing " +
             "/dev/full.\n",
         75},
        {{dir.File("in.csv"), "-o", dir.File("c.out")},
         "failed " + dir.File("in.csv") + " at line 8: Floating point overflow.\n"},
        {{kSample, "-o", dir.File("no/such/folder.csv")},
         "failed " + sample + ": Cannot create " + dir.File("no/such/folder.csv") +
             ": no such folder.\n"},
    };
    for (const auto& c : cases) {
        ProgramRun run = RunRepair(c.args);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
    }
    // No run that failed left a copy behind.
    for (const char* name : {"a.out", "b.out", "c.out", "no"}) {
        // The name "no" is the first part of no/such/folder.csv: the program must not create
        // missing folders for the path given to -o.
        EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
    }
    // With --keep-partial, the run that overflowed keeps what it wrote before the bad row.
    ProgramRun run = RunRepair({dir.File("in.csv"), "-o", dir.File("c.out"), "--keep-partial"});
    // This run reuses c.out without --force, which works only because the earlier failure removed
    // it; a leftover would bring a refusal with status 3 instead.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadBytes(dir.File("c.out")),
              "Repaired T\r\ni   , , , , , , 0, , , , , 0.00, \r\n\r\n\r\n\r\n\r\nh\r\n");
}

TEST(TolvexRepair, NeverWritesOverItsInput) {
    TempDir dir;
    std::string data = dir.File("Day1.csv");
    WriteBytes(data, ReadBytes(kSample));
    // The two links test different things. Following the symbolic link leads back to Day1.csv, but
    // a hard link is a name of its own, so only comparing the files themselves, not their paths,
    // can tell that it is the input. Both must exist before the loop, or the program would simply
    // create a new copy under that name.
    ASSERT_EQ(::symlink(data.c_str(), dir.File("link.csv").c_str()), 0);
    ASSERT_EQ(::link(data.c_str(), dir.File("hard.csv").c_str()), 0);
    // With or without --force: the input is an existing file too, but what stops the run is
    // that it is the input, and the message says so.
    for (const std::string& output : {data, dir.File("link.csv"), dir.File("hard.csv")}) {
        for (bool force : {true, false}) {
            std::vector<std::string> arguments = {data, "-o", output};
            if (force) {
                arguments.push_back("--force");
            }
            ProgramRun run = RunRepair(arguments);
            EXPECT_EQ(run.status, 1) << output << (force ? " --force" : "");
            EXPECT_EQ(run.err,
                      "failed " + data + ": Cannot create " + output + ": it is the data file.\n")
                << (force ? "--force" : "");
            // Checked after each of the six runs, since they share one input: damage is then tied
            // to the run that did it.
            EXPECT_EQ(ReadBytes(data), ReadBytes(kSample));
        }
    }
}

TEST(TolvexRepair, ReplacesAnExistingOutputOnlyWithForce) {
    TempDir dir;
    WriteBytes(dir.File("out.csv"), "keep me");
    // A refusal, as in the batch form: status 3.
    ProgramRun run = RunRepair({kSample, "-o", dir.File("out.csv")});
    EXPECT_EQ(run.status, 3);
    // Only one word is looked for here; the full wording is held by the kept.csv case further
    // down.
    EXPECT_NE(run.err.find("exists"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("out.csv")), "keep me");
    run = RunRepair({kSample, "-o", dir.File("out.csv"), "--force"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("out.csv")), ReadBytes(kRepairedSample));
}

TEST(TolvexRepair, RejectsBadUsageWithStatusTwo) {
    TempDir dir;
    // In order: no arguments at all, -o without its value, an unknown option after a valid
    // command, and two inputs for a single -o.
    const std::vector<std::string> cases[] = {
        {},
        {kSample, "-o"},
        {kSample, "-o", dir.File("x"), "--bogus"},
        {kSample, kSample, "-o", dir.File("x")},
    };
    for (const auto& args : cases) {
        ProgramRun run = RunRepair(args);
        EXPECT_EQ(run.status, 2);
        // One line that says what is wrong, then where to look; not the whole help.
        EXPECT_TRUE(run.err.starts_with("tolvex-repair: ")) << run.err;
        EXPECT_TRUE(run.err.ends_with("\nTry 'tolvex-repair --help'.\n")) << run.err;
        // Together with the fixed start and end, exactly two line ends leave room for one line on
        // the problem and one for the hint.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Everything the program says, measured: the same result line for one file and for many, one
// word ("refused") for a copy it keeps, one line for a usage error with where to look and a
// guess at a misspelt option, and numbers written as the window writes them.
TEST(TolvexRepair, SaysEachOutcomeInTheSameWordsAndShape) {
    TempDir dir;
    WriteBytes(dir.File("Day1.csv"), ReadBytes(kSample));
    WriteBytes(dir.File("t.csv"), "Translated run\r\n");
    WriteBytes(dir.File("kept.csv"), ReadBytes(kSample));
    // This is the name the batch form gives the copy of kept.csv, so that case meets an existing
    // file without asking for it.
    WriteBytes(dir.File("kept.repaired.csv"), "an earlier copy\r\n");
    // A data file whose bad row stands at line 1,005.
    std::string long1 = ReadBytes(kSample).substr(0, ReadBytes(kSample).find("0000000.000"));
    const std::int64_t heading = std::count(long1.begin(), long1.end(), '\n');
    for (std::int64_t line = heading + 1; line < 1005; ++line) {
        long1 += "0000012.500, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, T, F\r\n";
    }
    long1 += "0000001.000, 1" + std::string(400, '0') + ", 2.0\r\n";
    WriteBytes(dir.File("big.csv"), long1);
    const std::string damage = ": 1 of 36 data rows replaced by zero rows (line 44)\n";
    const std::string tryHelp = "Try 'tolvex-repair --help'.\n";
    // The cases run in order in one folder without --force, so each one that writes a copy needs
    // an output name no earlier case has left behind. The pairs on t.csv show what -o changes:
    // with it there is no summary, without it even a single file gets one. The option cases cover
    // a missing character and two swapped letters, which earn a suggestion, and a word too far
    // from any option, which does not.
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {"one file",
         {"Day1.csv", "-o", "one.csv"},
         0,
         "repaired Day1.csv -> one.csv\n",
         "Day1.csv" + damage},
        {"a batch of one",
         {"Day1.csv", "--out-dir", "out"},
         0,
         "repaired Day1.csv -> out/Day1.repaired.csv\n1 repaired, 0 refused, 0 failed\n",
         "Day1.csv" + damage},
        {"refused, one file",
         {"t.csv", "-o", "t.out"},
         3,
         "",
         "refused t.csv: Can not repair a translated file\n"},
        {"refused, in a batch",
         {"t.csv"},
         3,
         "0 repaired, 1 refused, 0 failed\n",
         "refused t.csv: Can not repair a translated file\n"},
        {"an existing copy kept, in a batch",
         {"kept.csv"},
         3,
         "0 repaired, 1 refused, 0 failed\n",
         "refused kept.csv: kept.repaired.csv: the file exists (--force replaces it)\n"},
        {"failed at a line past a thousand",
         {"big.csv", "-o", "big.out"},
         1,
         "",
         "failed big.csv at line 1,005: Floating point overflow.\n"},
        {"a misspelt long option",
         {"Day1.csv", "--outdir", "out"},
         2,
         "",
         "tolvex-repair: unknown option --outdir (did you mean --out-dir?)\n" + tryHelp},
        {"two letters swapped",
         {"Day1.csv", "--froce"},
         2,
         "",
         "tolvex-repair: unknown option --froce (did you mean --force?)\n" + tryHelp},
        {"an option like none",
         {"Day1.csv", "--frobnicate"},
         2,
         "",
         "tolvex-repair: unknown option --frobnicate\n" + tryHelp},
        {"an unknown letter",
         {"Day1.csv", "-x"},
         2,
         "",
         "tolvex-repair: unknown option -x\n" + tryHelp},
        {"-o without a path",
         {"Day1.csv", "-o"},
         2,
         "",
         "tolvex-repair: missing file name after -o\n" + tryHelp},
        {"--jobs 0",
         {"Day1.csv", "--jobs", "0"},
         2,
         "",
         "tolvex-repair: --jobs needs a whole number of at least 1\n" + tryHelp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ProgramSetup setup;
        // Running inside the folder allows bare names in the arguments, and so fixed expected
        // texts such as "Day1.csv -> out/Day1.repaired.csv" without the temporary path.
        setup.folder = dir.path();
        ProgramRun run = testing::RunProgram(TOLVEX_REPAIR_PROGRAM, c.args, setup);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(TolvexRepair, AnswersHelpAndVersion) {
    ProgramRun run = RunRepair({"--help"});
    EXPECT_EQ(run.status, 0);
    // Help that was asked for goes to standard output with status 0, unlike the usage errors,
    // which use standard error and status 2.
    EXPECT_NE(run.out.find("Usage: tolvex-repair"), std::string::npos);
    run = RunRepair({"--version"});
    EXPECT_EQ(run.status, 0);
    // The version is compared in full, so this text has to change together with the program's
    // version.
    EXPECT_EQ(run.out, "tolvex-repair 1.0.0.4\n");
}

}  // namespace
}  // namespace tolvex
