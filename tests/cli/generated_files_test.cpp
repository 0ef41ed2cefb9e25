// Every file the data generator makes (bench/generate.cpp), with its damage or without, of any
// size and seed, is repaired: never refused, and its copy the run's own, byte for byte. A
// small file may be suspect: its one row damaged, or none at all.

#include <gtest/gtest.h>

#include <string>

#include "own_copy.h"
#include "program_run.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::ProgramRun;
using testing::ReadBytes;
using testing::RunProgram;
using testing::TempDir;

TEST(GeneratedFiles, AreNeverRefusedAndKeepTheRunsOwnCopy) {
    TempDir dir;
    const std::string data = dir.File("generated.csv");
    const std::string copy = dir.File("generated.repaired.csv");
    for (int rows : {0, 1, 2, 3, 5, 13, 200, 3000}) {
        for (int seed = 1; seed <= 6; ++seed) {
            for (bool damage : {false, true}) {
                const std::string name = std::to_string(rows) + " rows, seed " +
                                         std::to_string(seed) + (damage ? ", damaged" : "");
                std::vector<std::string> args = {
                    "--rows", std::to_string(rows), "--seed", std::to_string(seed), "-o", data};
                if (damage) {
                    args.push_back("--damage");
                }
                ASSERT_EQ(RunProgram(TOLVEX_GENERATE_PROGRAM, args).status, 0) << name;
                const ProgramRun run = RunProgram(TOLVEX_REPAIR_PROGRAM, {data, "--force"});
                EXPECT_TRUE(run.status == 0 || run.status == 4) << name << ": " << run.err;
                EXPECT_EQ(run.err.find("refused"), std::string::npos) << name << ": " << run.err;
                // Without damage a file is suspect only for having no row at all.
                EXPECT_TRUE(damage || rows == 0 || run.status == 0) << name << ": " << run.err;
                EXPECT_TRUE(ReadBytes(copy) == testing::OwnCopy(data)) << name;
            }
        }
    }
}

}  // namespace
}  // namespace tolvex
