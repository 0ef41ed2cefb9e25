// A data file read while a writer still appends to it, as a recorder or a copy in progress
// does: each repair reads what is there, and a last row it reads cut short is always said to be.

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "damaged_layouts.h"
#include "own_copy.h"
#include "program_run.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::LinesOf;
using testing::ProgramRun;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(GrowingFile, ACutLastRowIsAlwaysSaid) {
    TempDir dir;
    // The sample's header, then its rows over and over, appended 4 KiB at a time for as long as
    // the copies are being taken.
    const std::string sample = ReadBytes(TOLVEX_EXAMPLES "/Day1.csv");
    const std::size_t heading = sample.find("Time,");
    const std::string header = sample.substr(0, sample.find('\n', heading) + 1);
    std::string rows;
    while (rows.size() < 4096 * 8) {
        rows += sample.substr(header.size());
    }
    const std::string data = dir.File("growing.csv");
    WriteBytes(data, header);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        std::ofstream out(data, std::ios::binary | std::ios::app);
        for (std::size_t at = 0; !done; at = (at + 4096) % (rows.size() - 4096)) {
            out.write(rows.data() + at, 4096);
            out.flush();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    std::vector<ProgramRun> runs;
    for (int copy = 0; copy < 6; ++copy) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string n = std::to_string(copy);
        runs.push_back(testing::RunProgram(
            TOLVEX_REPAIR_PROGRAM,
            {data, "-o", dir.File("copy" + n), "--report", dir.File("report" + n)}));
    }
    done = true;
    writer.join();

    // Each copy's last row against the same row of the whole file's copy: where they differ,
    // the row was read cut short, and the report must say so, at its line.
    const std::vector<std::string> complete = LinesOf(testing::OwnCopy(data));
    int cut = 0;
    for (int copy = 0; copy < 6; ++copy) {
        SCOPED_TRACE("copy " + std::to_string(copy));
        const std::string n = std::to_string(copy);
        EXPECT_TRUE(runs[copy].status == 0 || runs[copy].status == 4) << runs[copy].err;
        const std::vector<std::string> lines = LinesOf(ReadBytes(dir.File("copy" + n)));
        const std::string report = ReadBytes(dir.File("report" + n));
        const std::string line = std::to_string(lines.size());
        const bool cutTold = report.find(",cut-row,") != std::string::npos;
        if (lines.back() != complete[lines.size() - 1]) {
            ++cut;
            EXPECT_NE(report.find("growing.csv," + line + ",cut-row,"), std::string::npos)
                << "line " << line << " was read cut short:\n"
                << report;
        }
        if (cutTold) {
            // Said only of the last row read.
            EXPECT_NE(report.find("growing.csv," + line + ",cut-row,"), std::string::npos)
                << report;
        }
    }
    EXPECT_GT(cut, 0) << "no copy was taken while a row was cut short";
}

}  // namespace
}  // namespace tolvex
