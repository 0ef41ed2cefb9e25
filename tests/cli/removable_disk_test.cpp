// The real tolvex-repair on the disks a lab carries between machines: FAT and exFAT sticks,
// mounted through FUSE. They ignore case, give each spelling of a name an inode number of its
// own, and have neither hard links, nor unnamed temporary files, nor a rename that never
// replaces; a copy must still appear whole or not at all, never over its data file.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fuse_disk.h"
#include "program_run.h"
#include "sample_files.h"
#include "sample_rows.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::DiskFormat;
using testing::NamesIn;
using testing::ProgramRun;
using testing::ProgramSetup;
using testing::ReadBytes;
using testing::RunningProgram;
using testing::TempDir;
using testing::WriteBytes;

const std::string kProgram = TOLVEX_REPAIR_PROGRAM;
using testing::kRepairedSample;
using testing::kSample;
const std::string kEarlier = "an earlier good copy\r\n";

// The temporary files a run may have left in `folder`.
std::vector<std::string> TemporariesIn(const std::string& folder) {
    std::vector<std::string> left;
    for (const std::string& name : NamesIn(folder)) {
        if (name.starts_with(".tolvex-")) {
            left.push_back(name);
        }
    }
    return left;
}

// A data file of about `bytes` and its repaired copy.
std::string DataFileOf(std::size_t bytes, std::string& repaired) {
    std::string rows;
    std::string repairedRows;
    const std::size_t count = bytes / (testing::kGoodRow.size() + 2);
    for (std::size_t i = 0; i < count; ++i) {
        rows += testing::kGoodRow + "\r\n";
        repairedRows += testing::kGoodRepaired + "\r\n";
    }
    repaired = testing::kRepairedHeader + repairedRows;
    return testing::kHeader + rows;
}

// Writes `bytes` as a new file at `path`: fusefat does not cut a file it opens for writing
// with O_TRUNC, so a file is removed before it is written again.
void Rewrite(const std::string& path, const std::string& bytes) {
    std::filesystem::remove(path);
    WriteBytes(path, bytes);
}

class RemovableDisk : public testing::OnFuseDisk {
  protected:
    ProgramRun Run(const std::vector<std::string>& args) {
        ProgramSetup setup;
        setup.folder = disk_->path();
        return testing::RunProgram(kProgram, args, setup);
    }
};

// A disk with room for 21 batches of 90 copies, none of them removed.
class SignalledDisk : public RemovableDisk {
  protected:
    int DiskMegabytes() const override { return 1280; }
};

TEST_P(RemovableDisk, NewAndReplacedCopiesArePutInPlace) {
    WriteBytes(disk_->File("Day1.csv"), ReadBytes(kSample));
    ProgramRun run = Run({"Day1.csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(disk_->File("Day1.repaired.csv")), ReadBytes(kRepairedSample));
    run = Run({"Day1.csv", "-o", "single.csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(disk_->File("single.csv")), ReadBytes(kRepairedSample));

    Rewrite(disk_->File("Day1.repaired.csv"), kEarlier);
    run = Run({"Day1.csv"});
    EXPECT_EQ(run.status, 3) << "kept without --force: " << run.err;
    EXPECT_EQ(ReadBytes(disk_->File("Day1.repaired.csv")), kEarlier);
    run = Run({"Day1.csv", "--force"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(disk_->File("Day1.repaired.csv")), ReadBytes(kRepairedSample));
    EXPECT_EQ(NamesIn(disk_->path()),
              (std::set<std::string>{"Day1.csv", "Day1.repaired.csv", "single.csv"}));
}

TEST_P(RemovableDisk, NamesEqualButForCaseAreOneFile) {
    WriteBytes(disk_->File("RAW.CSV"), ReadBytes(kSample));
    TempDir stations;
    std::filesystem::create_directories(stations.File("a"));
    std::filesystem::create_directories(stations.File("b"));
    WriteBytes(stations.File("a/Day1.csv"), ReadBytes(kSample));
    WriteBytes(stations.File("b/DAY1.csv"), ReadBytes(kSample));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"RAW.CSV", "-o", "Raw.csv", "--force"}, 1, "it is the data file"},
        {{"RAW.CSV", "-o", "raw.csv"}, 1, "it is the data file"},
        {{"raw.csv", "--report", "RAW.CSV", "--force"}, 2, "the report"},
        {{"Raw.csv", "--report", "RAW.repaired.csv"}, 2, "the report"},
        // Two stations' copies, which would be one file on the stick.
        {{stations.File("a/Day1.csv"), stations.File("b/DAY1.csv"), "--out-dir", "out", "--force"},
         2,
         "would both be written to"},
        {{stations.File("a/Day1.csv"), stations.File("b/DAY1.csv"), "--out-dir", "OUT/new",
          "--force"},
         2,
         "would both be written to"},
    };
    for (const Case& c : cases) {
        ProgramRun run = Run(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args[1] << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(disk_->File("RAW.CSV")), ReadBytes(kSample)) << c.args[1];
        EXPECT_EQ(NamesIn(disk_->path()), (std::set<std::string>{"RAW.CSV"})) << c.args[1];
    }
}

TEST_P(RemovableDisk, ANameAsLongAsTheDiskAllowsIsReplaced) {
    WriteBytes(disk_->File("Day1.csv"), ReadBytes(kSample));
    const std::string name = std::string(240, 'n') + ".csv";
    for (int run = 0; run < 2; ++run) {
        ProgramRun result = Run({"Day1.csv", "-o", name, "--force"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ReadBytes(disk_->File(name)), ReadBytes(kRepairedSample));
    }
    EXPECT_TRUE(TemporariesIn(disk_->path()).empty());
}

TEST_P(RemovableDisk, AReadOnlyDiskGetsNoCopyAndSaysWhy) {
    WriteBytes(disk_->File("Day1.csv"), ReadBytes(kSample));
    ASSERT_TRUE(disk_->Remount(true));
    const std::set<std::string> before = NamesIn(disk_->path());
    ProgramRun run = Run({"Day1.csv", "--force"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("failed Day1.csv: Cannot create"), std::string::npos) << run.err;
    EXPECT_EQ(NamesIn(disk_->path()), before);
}

// 90 files of 500 KB with 8 jobs, ended by SIGTERM at 20 moments spread over a whole run: no
// temporary file is left, and each copy is the earlier one, none, or the whole new one. Each
// trial writes a folder of its own: the test removes nothing on the disk, since fusefat may
// stop answering after removing many files that were renamed over others.
TEST_P(SignalledDisk, SigtermInABatchLeavesNoTemporaryAndOnlyWholeCopies) {
    TempDir inputs;
    std::string complete;
    const std::string data = DataFileOf(500 * 1000, complete);
    std::vector<std::string> files;
    for (int i = 0; i < 90; ++i) {
        files.push_back(inputs.File(std::to_string(i) + ".csv"));
        WriteBytes(files.back(), data);
    }
    auto copyOf = [](const std::string& out, int i) {
        return out + "/" + std::to_string(i) + ".repaired.csv";
    };
    // A trial's folder, with half the copies there from before, and its arguments.
    auto prepare = [&](int trial, bool force) {
        const std::string out = disk_->File(std::to_string(trial));
        std::filesystem::create_directory(out);
        for (int i = 0; i < 90; i += 2) {
            WriteBytes(copyOf(out, i), kEarlier);
        }
        std::vector<std::string> args = files;
        args.insert(args.end(), {"--out-dir", out, "--jobs", "8"});
        if (force) {
            args.push_back("--force");
        }
        return args;
    };
    auto start = std::chrono::steady_clock::now();
    ProgramRun first = testing::RunProgram(kProgram, prepare(0, true));
    ASSERT_EQ(first.status, 0) << first.err;
    const auto whole = std::chrono::steady_clock::now() - start;

    int killed = 0;
    for (int moment = 1; moment <= 20; ++moment) {
        // Every other trial without --force: new copies are put in place without replacing.
        RunningProgram running(kProgram, prepare(moment, moment % 2 == 0), ProgramSetup{});
        std::this_thread::sleep_for(whole * moment / 21);
        running.Signal(SIGTERM);
        ProgramRun run = running.Wait();
        killed += run.signal == SIGTERM ? 1 : 0;
        EXPECT_TRUE(run.signal == SIGTERM || run.status == 0 || run.status == 3)
            << "moment " << moment << ": " << run.status << " " << run.err;
        const std::string out = disk_->File(std::to_string(moment));
        EXPECT_EQ(TemporariesIn(out), std::vector<std::string>{}) << "moment " << moment;
        for (int i = 0; i < 90; ++i) {
            const std::string copy = copyOf(out, i);
            if (!std::filesystem::exists(copy)) {
                EXPECT_EQ(i % 2, 1) << "moment " << moment << ": an earlier copy vanished";
                continue;
            }
            const std::string held = ReadBytes(copy);
            EXPECT_TRUE(held == complete || (i % 2 == 0 && held == kEarlier))
                << "moment " << moment << ", copy " << i << ": " << held.size() << " bytes";
        }
    }
    std::printf("%s: %d of 20 SIGTERMs came while the batch ran\n", NameOf(GetParam()), killed);
    // The moments spread over the timed run; a loaded machine makes later runs faster or
    // slower, but a good share of the signals must come while the batch runs.
    EXPECT_GE(killed, 5);
}

INSTANTIATE_TEST_SUITE_P(Disks, SignalledDisk,
                         ::testing::Values(DiskFormat::Fat, DiskFormat::ExFat),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

INSTANTIATE_TEST_SUITE_P(Disks, RemovableDisk,
                         ::testing::Values(DiskFormat::Fat, DiskFormat::ExFat),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// A disk that fills up while the copy is written.
class FullRemovableDisk : public RemovableDisk {
  protected:
    int DiskMegabytes() const override { return 8; }
};

TEST_P(FullRemovableDisk, KeepsTheEarlierCopyAndLeavesNoTemporary) {
    TempDir inputs;
    std::string complete;
    WriteBytes(inputs.File("big.csv"), DataFileOf(12 << 20, complete));
    WriteBytes(disk_->File("big.repaired.csv"), kEarlier);
    for (bool force : {true, false}) {
        std::vector<std::string> args = {inputs.File("big.csv"), "-o",
                                         force ? "big.repaired.csv" : "new.csv"};
        if (force) {
            args.push_back("--force");
        }
        ProgramRun run = Run(args);
        // fusefat answers a full disk with EPERM, which looks like a failure for good (1);
        // exFAT with ENOSPC, which may pass on another try (75).
        EXPECT_EQ(run.status, GetParam() == DiskFormat::Fat ? 1 : 75) << run.err;
        EXPECT_NE(run.err.find(GetParam() == DiskFormat::Fat ? "(operation not permitted) writing"
                                                             : "(no space left on device) writing"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(ReadBytes(disk_->File("big.repaired.csv")), kEarlier);
        EXPECT_EQ(NamesIn(disk_->path()), (std::set<std::string>{"big.repaired.csv"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, FullRemovableDisk,
                         ::testing::Values(DiskFormat::Fat, DiskFormat::ExFat),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

}  // namespace
}  // namespace tolvex
