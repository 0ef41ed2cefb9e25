// A whole archive through the real program: a list of files in many folders, runs that take
// up where the last one ended, shards whose reports merge into the one report a single run
// gives, batches that add to one report, and a signal that leaves a report of every copy in
// place.

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "sample_files.h"
#include "sample_rows.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::kGoodRepaired;
using testing::kGoodRow;
using testing::kHeader;
using testing::kRepairedHeader;
using testing::ProgramRun;
using testing::ProgramSetup;
using testing::ReadBytes;
using testing::RunningProgram;
using testing::TempDir;
using testing::WriteBytes;

const std::string kProgram = TOLVEX_REPAIR_PROGRAM;
using testing::kRepairedSample;
using testing::kSample;

std::vector<std::pair<std::string, std::string>> Faults(
    std::vector<std::pair<std::string, std::string>> settings) {
    settings.emplace_back("LD_PRELOAD", TOLVEX_SYSCALL_FAULTS);
    const char* asan = std::getenv("ASAN_OPTIONS");
    settings.emplace_back("ASAN_OPTIONS",
                          std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0");
    return settings;
}

// The lines of a report after its header, sorted: what it says, whatever the order.
std::multiset<std::string> RecordsOf(const std::string& report) {
    std::istringstream lines(report);
    std::multiset<std::string> records;
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        records.insert(line);
    }
    return records;
}

// The files of the report's records.
std::set<std::string> FilesOf(const std::string& report) {
    std::set<std::string> files;
    for (const std::string& record : RecordsOf(report)) {
        files.insert(record.substr(0, record.find(',')));
    }
    return files;
}

// An archive of data files in four folders, every third one damaged as the sample is, one
// refused as translated, and the list that names them.
class Archive : public ::testing::Test {
  protected:
    static constexpr int kFiles = 240;

    void SetUp() override {
        setup_.folder = dir_.path();
        std::string list;
        for (int i = 0; i < kFiles; ++i) {
            const std::string folder = "archive/run" + std::to_string(i % 4);
            std::filesystem::create_directories(dir_.File(folder));
            const std::string name = folder + "/day" + std::to_string(i) + ".csv";
            std::string data = kHeader + kGoodRow + "\r\n";
            if (i == 17) {
                data = "Translated run\r\n";
            } else if (i % 3 == 0) {
                data = ReadBytes(kSample);
            }
            WriteBytes(dir_.File(name), data);
            names_.push_back(name);
            list += name + "\n";
        }
        WriteBytes(dir_.File("list"), list);
    }
    ProgramRun Run(const std::vector<std::string>& args) {
        return testing::RunProgram(kProgram, args, setup_);
    }
    std::string CopyOf(const std::string& name) const {
        return dir_.File(name.substr(0, name.size() - 4) + ".repaired.csv");
    }
    std::string Expected(int i) const {
        return i % 3 == 0 ? ReadBytes(kRepairedSample) : kRepairedHeader + kGoodRepaired + "\r\n";
    }
    // Every copy but the refused file's is whole; `only`, when given, names those there.
    void ExpectCopies(const std::set<int>* only = nullptr) {
        for (int i = 0; i < kFiles; ++i) {
            const bool there = std::filesystem::exists(CopyOf(names_[i]));
            if (i == 17 || (only != nullptr && only->count(i) == 0)) {
                EXPECT_FALSE(there) << names_[i];
                continue;
            }
            EXPECT_TRUE(there) << names_[i];
            if (there) {
                EXPECT_EQ(ReadBytes(CopyOf(names_[i])), Expected(i)) << names_[i];
            }
        }
    }
    // The report one run over the whole list gives, written in another folder.
    std::string SingleRunReport() {
        ProgramRun run = Run(
            {"--files-from", "list", "--out-dir", "single", "--report", "single.csv", "--quiet"});
        EXPECT_EQ(run.status, 3) << run.err;
        return ReadBytes(dir_.File("single.csv"));
    }

    TempDir dir_;
    ProgramSetup setup_;
    std::vector<std::string> names_;
};

TEST_F(Archive, RepairsTheFilesAListNames) {
    ProgramRun run = Run({"--files-from", "list", "--jobs", "3"});
    EXPECT_EQ(run.status, 3) << run.err;  // the translated file is refused
    EXPECT_NE(run.out.find("239 repaired, 1 refused, 0 failed\n"), std::string::npos) << run.out;
    ExpectCopies();

    // The same names ending with NUL, from standard input, as find -print0 gives them.
    std::string list;
    for (const std::string& name : names_) {
        list += name + '\0';
    }
    WriteBytes(dir_.File("list0"), list);
    ProgramSetup fromInput = setup_;
    fromInput.input = dir_.File("list0");
    run =
        testing::RunProgram(kProgram, {"--files-from", "-", "-0", "--force", "--quiet"}, fromInput);
    EXPECT_EQ(run.status, 3) << run.err;
    ExpectCopies();
}

TEST_F(Archive, TwoFilesOfAListWithOneCopyStopTheRunBeforeItWrites) {
    WriteBytes(dir_.File("list"), ReadBytes(dir_.File("list")) + "archive/run0/./day0.csv\n");
    ProgramRun run = Run({"--files-from", "list"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("archive/run0/day0.csv and archive/run0/./day0.csv would both be "
                           "written to archive/run0/./day0.repaired.csv"),
              std::string::npos)
        << run.err;
    const std::set<int> none;
    ExpectCopies(&none);
}

TEST_F(Archive, ARunTakesUpWhereTheLastOneEnded) {
    const std::string whole = SingleRunReport();
    ProgramRun run = Run({"--files-from", "list", "--report", "report.csv", "--quiet"});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(ReadBytes(dir_.File("report.csv")), whole);
    // Some copies lost: the next run with --skip-existing makes those alone, and its report,
    // written to the same path, lists every file again, the skipped ones read again.
    std::set<int> kept;
    for (int i = 0; i < kFiles; ++i) {
        if (i % 5 == 0) {
            std::filesystem::remove(CopyOf(names_[i]));
        } else {
            kept.insert(i);
        }
    }
    run = Run({"--files-from", "list", "--skip-existing", "--report", "report.csv"});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.out.find("48 repaired, 1 refused, 0 failed, 191 skipped\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("skipped archive/run1/day1.csv: its copy "
                           "archive/run1/day1.repaired.csv exists\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(ReadBytes(dir_.File("report.csv")), whole);
    ExpectCopies();

    // A glob of a folder now takes in the copies: they are passed over with a line each, the
    // batch goes on, and the files whose copies exist are refused as before, or with
    // --skip-existing skipped as done.
    std::vector<std::string> glob;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.File("archive/run1"))) {
        glob.push_back("archive/run1/" + entry.path().filename().string());
    }
    std::sort(glob.begin(), glob.end());
    run = Run(glob);
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.out.find("skipped archive/run1/day1.repaired.csv: it is a repaired copy\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("0 repaired, 60 refused, 0 failed, 59 skipped\n"), std::string::npos)
        << run.out;
    glob.push_back("--skip-existing");
    run = Run(glob);
    EXPECT_EQ(run.status, 3) << run.err;  // the translated file alone
    EXPECT_NE(run.out.find("0 repaired, 1 refused, 0 failed, 118 skipped\n"), std::string::npos)
        << run.out;
}

TEST_F(Archive, ShardsTakeEachFileOnceAndTheirReportsMergeIntoOne) {
    const std::string whole = SingleRunReport();
    std::vector<std::string> merge = {"--merge-reports", "--report", "merged.csv", "--files-from",
                                      "list"};
    for (int k = 1; k <= 3; ++k) {
        const std::string shard = std::to_string(k) + "/3";
        const std::string report = "shard-" + std::to_string(k) + ".csv";
        ProgramRun run = Run({"--files-from", "list", "--shard", shard, "--report", report});
        EXPECT_EQ(run.status, k == 3 ? 3 : 0) << shard << ": " << run.err;  // file 17 is in 3/3
        EXPECT_NE(run.out.find(k == 3 ? "79 repaired, 1 refused" : "80 repaired, 0 refused"),
                  std::string::npos)
            << run.out;
        merge.push_back(report);
    }
    ExpectCopies();
    ProgramRun run = Run(merge);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir_.File("merged.csv")), whole);
    // Without the list, the files come in the order of the reports: the same records.
    merge.erase(merge.begin() + 3, merge.begin() + 5);
    run = Run(merge);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(RecordsOf(ReadBytes(dir_.File("merged.csv"))), RecordsOf(whole));
    // A file given twice, by two reports, comes once.
    merge.push_back("shard-1.csv");
    run = Run(merge);
    EXPECT_EQ(RecordsOf(ReadBytes(dir_.File("merged.csv"))), RecordsOf(whole));
    // Anything but reports is refused before a report is written.
    merge.push_back(names_[0]);
    run = Run(merge);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(names_[0] + " is not a report"), std::string::npos) << run.err;
}

TEST_F(Archive, BatchesOfOneListAddToOneReport) {
    // As xargs runs it: the list in batches, each given the same report.
    const std::string whole = SingleRunReport();
    for (std::size_t start = 0; start < names_.size(); start += 100) {
        std::vector<std::string> args(
            names_.begin() + static_cast<long>(start),
            names_.begin() + static_cast<long>(std::min(start + 100, names_.size())));
        args.insert(args.end(), {"--report", "all.csv", "--quiet"});
        ProgramRun run = Run(args);
        EXPECT_LE(run.status, 3) << run.err;
    }
    EXPECT_EQ(ReadBytes(dir_.File("all.csv")), whole);
}

TEST_F(Archive, ASignalLeavesAReportOfEveryCopyInPlace) {
    const std::string whole = SingleRunReport();
    // Stopped before it puts the 60th copy in place, or at a moment of the run, then
    // terminated: the report lists the files whose copies are in place, and no other.
    for (const std::string stop : {"linkat:60", "syncfs:2", "linkat:1", ""}) {
        SCOPED_TRACE(stop.empty() ? "at once" : stop);
        for (int i = 0; i < kFiles; ++i) {
            std::filesystem::remove(CopyOf(names_[i]));
        }
        std::filesystem::remove(dir_.File("report.csv"));
        ProgramSetup setup = setup_;
        if (!stop.empty()) {
            setup.environment = Faults({{"TOLVEX_TEST_STOP_BEFORE", stop}});
        }
        RunningProgram running(
            kProgram, {"--files-from", "list", "--report", "report.csv", "--jobs", "2"}, setup);
        if (!stop.empty()) {
            ASSERT_TRUE(running.WaitUntilStopped());
        }
        running.Signal(SIGTERM);
        running.Signal(SIGCONT);
        ProgramRun run = running.Wait();
        EXPECT_EQ(run.signal, SIGTERM) << run.status << ": " << run.err;
        std::set<std::string> inPlace;
        for (int i = 0; i < kFiles; i += 3) {  // the damaged files, the ones with records
            if (std::filesystem::exists(CopyOf(names_[i]))) {
                EXPECT_EQ(ReadBytes(CopyOf(names_[i])), Expected(i));
                inPlace.insert(names_[i]);
            }
        }
        const std::string report = std::filesystem::exists(dir_.File("report.csv"))
                                       ? ReadBytes(dir_.File("report.csv"))
                                       : "";
        if (stop.empty() && report.empty()) {
            EXPECT_TRUE(inPlace.empty()) << "copies in place, and no report";
        } else {
            EXPECT_EQ(FilesOf(report), inPlace);
        }
        // The next run takes it up, and its report is the whole run's.
        run = Run({"--files-from", "list", "--skip-existing", "--report", "report.csv", "-q"});
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_EQ(ReadBytes(dir_.File("report.csv")), whole);
        ExpectCopies();
    }
}

TEST_F(Archive, FewOpenFilesMeanFewerJobsNotFailedFiles) {
    // The shell sets both limits, so that the program cannot raise its own.
    const std::string command = "cd '" + dir_.path() + "' && ulimit -n 44 && '" + kProgram +
                                "' --files-from list --jobs 8 --report report.csv >out 2>err";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << ReadBytes(dir_.File("err"));
    EXPECT_NE(ReadBytes(dir_.File("err"))
                  .find("tolvex-repair: repairing 2 files at a time, not 8: only 44 files may be "
                        "open at once (ulimit -n)\n"),
              std::string::npos)
        << ReadBytes(dir_.File("err"));
    EXPECT_EQ(ReadBytes(dir_.File("err")).find("open files"), std::string::npos);
    ExpectCopies();
}

}  // namespace
}  // namespace tolvex
