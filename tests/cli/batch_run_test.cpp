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

TEST(PlanOutputs, RefusesCollisionsBeforeWritingAnything) {
    TempDir dir;
    WriteBytes(dir.File("a.csv"), "x");
    WriteBytes(dir.File("b"), "x");
    std::filesystem::create_directory(dir.File("sub"));
    struct Case {
        std::vector<std::string> inputs;
        std::string outDir;
        bool ok;
    };
    const Case cases[] = {
        {{dir.File("a.csv"), dir.File("b")}, "", true},
        // Names that differ by case are two files, but one on Windows.
        {{dir.File("a.csv"), dir.File("A.CSV")}, "", !kNamesIgnoreCase},
        {{dir.File("a.csv"), dir.File("sub/../a.csv")}, "", false},
        {{dir.File("a.csv"), dir.File("sub/a.csv")}, dir.File("out"), false},
        {{dir.File("a.csv"), dir.File("a.csv.old")}, "", false},
        {{"-", "-"}, "", false},
        // b's copy, b.repaired.csv, would replace the input of the same name.
        {{dir.File("b"), dir.File("b.repaired.csv")}, "", false},
    };
    for (const auto& c : cases) {
        Options options;
        options.inputs = c.inputs;
        options.outDir = c.outDir;
        std::vector<PlannedFile> plan;
        std::string problem;
        EXPECT_EQ(PlanOutputs(options, plan, problem), c.ok) << c.inputs.back();
        EXPECT_EQ(problem.empty(), c.ok) << problem;
    }
}

}  // namespace
}  // namespace tolvex::cli
