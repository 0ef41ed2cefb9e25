// How a batch is planned before anything is written: the copies' names, and the collisions
// that stop it.

#include "cli/batch_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace tolvex::cli {
namespace {

using tolvex::testing::ReadBytes;
using tolvex::testing::TempDir;
using tolvex::testing::WriteBytes;

TEST(BatchOutputPath, NamesTheCopyAfterTheInput) {
    struct Case {
        std::string input, outDir, expected;
    };
    const Case cases[] = {
        {"Day1.csv", "", "Day1.repaired.csv"},
        {"runs/Day1.CSV.bak", "", "runs/Day1.repaired.csv"},
        {"runs/Day1.CsV", "out", "out/Day1.repaired.csv"},
        {"runs/Day1.csv", "out/", "out/Day1.repaired.csv"},
        {"a.b.csv.csv", "", "a.b.repaired.csv"},
        {"Day1.txt", "", "Day1.txt.repaired.csv"},
        {"noname", "/tmp", "/tmp/noname.repaired.csv"},
        {"/Day1.csv", "", "/Day1.repaired.csv"},
        {".csv", "", ".repaired.csv"},
        {"-", "out", "-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BatchOutputPath(c.input, c.outDir), c.expected) << c.input;
    }
}

#ifdef _WIN32
constexpr bool kNamesIgnoreCase = true;
#else
constexpr bool kNamesIgnoreCase = false;
#endif

struct PlanCase {
    std::vector<std::string> inputs;
    std::string outDir;
    bool ok;
    std::string report = {};
};

void ExpectPlans(const std::vector<PlanCase>& cases) {
    for (const PlanCase& c : cases) {
        Options options;
        options.outDir = c.outDir;
        options.report = c.report;
        InputList list = InputList::FromArguments(c.inputs);
        BatchPlan plan;
        const std::string problem = PlanBatch(options, list, plan);
        EXPECT_EQ(problem.empty(), c.ok) << c.inputs.back() << " " << c.report << ": " << problem;
    }
}

TEST(PlanBatch, RefusesCollisionsBeforeWritingAnything) {
    TempDir dir;
    WriteBytes(dir.File("a.csv"), "x");
    WriteBytes(dir.File("b"), "x");
    WriteBytes(dir.File("b.repaired.csv"), "Repaired x");
    std::filesystem::create_directory(dir.File("sub"));
    ExpectPlans({
        {{dir.File("a.csv"), dir.File("b")}, "", true},
        // Names that differ by case are two files, but one on Windows.
        {{dir.File("a.csv"), dir.File("A.CSV")}, "", !kNamesIgnoreCase},
        {{dir.File("a.csv"), dir.File("sub/../a.csv")}, "", false},
        {{dir.File("a.csv"), dir.File("sub/a.csv")}, dir.File("out"), false},
        {{dir.File("a.csv"), dir.File("a.csv.old")}, "", false},
        {{"-", "-"}, "", false},
        // A repaired copy among the files is passed over, not written over.
        {{dir.File("b"), dir.File("b.repaired.csv")}, "", true},
        // The report is never a copy nor an input, and may be an earlier report.
        {{dir.File("a.csv"), dir.File("b")}, "", false, dir.File("a.repaired.csv")},
        {{dir.File("a.csv"), dir.File("b")}, "", false, dir.File("sub/../b")},
        {{dir.File("a.csv"), dir.File("b")}, "", true, dir.File("report.csv")},
    });
}

#ifndef _WIN32
TEST(PlanBatch, FindsACopyThatWouldReplaceAFileBehindALink) {
    TempDir dir;
    WriteBytes(dir.File("b"), "x");
    WriteBytes(dir.File("b.repaired.csv"), "Repaired x");
    std::filesystem::create_symlink(dir.File("b.repaired.csv"), dir.File("link-to-copy.csv"));
    std::filesystem::create_hard_link(dir.File("b.repaired.csv"), dir.File("hard-link.csv"));
    // b's copy, b.repaired.csv, would replace the file another name of the list reads.
    ExpectPlans({
        {{dir.File("b"), dir.File("link-to-copy.csv")}, "", false},
        {{dir.File("b"), dir.File("hard-link.csv")}, "", false},
    });
}
#endif

}  // namespace
}  // namespace tolvex::cli
