// The real tolvex-repair under everything that can go wrong while it writes a copy: refused and
// failing inputs over good files, full disks, signals, kills at any moment, closed standard
// streams, inputs named in different ways, and two runs at once. Whatever happens, an input is
// never changed and a name holds either what it had or a whole repaired copy.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "file_state.h"
#include "program_run.h"
#include "sample_files.h"
#include "sample_rows.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::FileState;
using testing::kGoodRepaired;
using testing::kGoodRow;
using testing::kHeader;
using testing::kRepairedHeader;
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

// The environment that preloads the system-call faults into the program. AddressSanitizer
// wants its own library first, and is told that another one comes first here on purpose.
std::vector<std::pair<std::string, std::string>> Faults(
    std::vector<std::pair<std::string, std::string>> settings) {
    settings.emplace_back("LD_PRELOAD", TOLVEX_SYSCALL_FAULTS);
    const char* asan = std::getenv("ASAN_OPTIONS");
    settings.emplace_back("ASAN_OPTIONS",
                          std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0");
    return settings;
}

class DataSafety : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(dir_.File("Day1.csv"), ReadBytes(kSample));
        setup_.folder = dir_.path();
    }
    ProgramRun Run(const std::vector<std::string>& args) {
        return testing::RunProgram(kProgram, args, setup_);
    }

    TempDir dir_;
    ProgramSetup setup_;
};

TEST_F(DataSafety, ARefusedOrUnreadableInputNeverEmptiesTheOutput) {
    // The arguments swapped by mistake: the repaired copy as input, the data file as output.
    ASSERT_EQ(Run({"Day1.csv", "-o", "Day1.repaired.csv"}).status, 0);
    const FileState original = FileState::Of(dir_.File("Day1.csv"));
    ProgramRun run = Run({"Day1.repaired.csv", "-o", "Day1.csv", "--force"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "refused Day1.repaired.csv: Can not repair a repaired file\n");
    EXPECT_TRUE(FileState::Of(dir_.File("Day1.csv")) == original) << "the data file changed";

    WriteBytes(dir_.File("good.csv"), kEarlier);
    WriteBytes(dir_.File("t.csv"), "Translated run\r\n" + ReadBytes(kSample));
    std::filesystem::create_directory(dir_.File("somedir"));
    struct Case {
        std::string input;
        int status;
    };
    for (const Case& c : {Case{"t.csv", 3}, Case{"somedir", 1}, Case{"missing.csv", 1}}) {
        run = Run({c.input, "-o", "good.csv", "--force"});
        EXPECT_EQ(run.status, c.status) << c.input << ": " << run.err;
        EXPECT_EQ(ReadBytes(dir_.File("good.csv")), kEarlier) << c.input;
    }
    // Nor does a batch leave empty copies of inputs that fail before their first row.
    run = Run({"somedir", "somedir/", "t.csv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(NamesIn(dir_.path()), (std::set<std::string>{"Day1.csv", "Day1.repaired.csv",
                                                           "good.csv", "somedir", "t.csv"}));
    EXPECT_TRUE(NamesIn(dir_.File("somedir")).empty());
}

TEST_F(DataSafety, AFullDiskLeavesTheEarlierCopy) {
    WriteBytes(dir_.File("Day1.repaired.csv"), kEarlier);
    // The third write of the copy, and every one after it, finds the disk full.
    setup_.environment = Faults({{"TOLVEX_TEST_FAIL", "write:1:28"}});
    for (std::string mode : {"", "named"}) {
        if (!mode.empty()) {
            setup_.environment.emplace_back("TOLVEX_TEST_NO_TMPFILE", "1");
        }
        ProgramRun run = Run({"Day1.csv", "--force"});
        EXPECT_EQ(run.status, 75) << mode;
        EXPECT_EQ(run.err,
                  "failed Day1.csv at line 49: I/O error 28 (no space left on device) writing "
                  "Day1.repaired.csv.\n")
            << mode;
        EXPECT_EQ(ReadBytes(dir_.File("Day1.repaired.csv")), kEarlier) << mode;
        EXPECT_EQ(NamesIn(dir_.path()), (std::set<std::string>{"Day1.csv", "Day1.repaired.csv"}))
            << mode;
    }
    // A failed sync or rename at the end leaves it too.
    for (std::string fault : {"fsync:1:5", "linkat:1:5", "rename:1:5"}) {
        setup_.environment = Faults({{"TOLVEX_TEST_FAIL", fault}});
        ProgramRun run = Run({"Day1.csv", "--force"});
        EXPECT_EQ(run.status, 75) << fault;
        EXPECT_NE(run.err.find("I/O error 5 (input/output error)"), std::string::npos) << run.err;
        // A copy that was whole and could not be put in place blames no line.
        const bool putInPlace = !fault.starts_with("fsync");
        EXPECT_EQ(run.err.find(" at line ") == std::string::npos, putInPlace) << run.err;
        EXPECT_EQ(ReadBytes(dir_.File("Day1.repaired.csv")), kEarlier) << fault;
        EXPECT_EQ(NamesIn(dir_.path()), (std::set<std::string>{"Day1.csv", "Day1.repaired.csv"}))
            << fault;
    }
}

// A data file large enough for a run to take a while: about 20 MB.
std::string LargeDataFile(std::string& repaired) {
    std::string rows;
    std::string repairedRows;
    for (int i = 0; i < 250'000; ++i) {
        rows += kGoodRow + "\r\n";
        repairedRows += kGoodRepaired + "\r\n";
    }
    repaired = kRepairedHeader + repairedRows;
    return kHeader + rows;
}

TEST_F(DataSafety, AKillAtAnyMomentLeavesTheEarlierCopyOrTheWholeNewOne) {
    std::string complete;
    WriteBytes(dir_.File("big.csv"), LargeDataFile(complete));
    const std::string out = dir_.File("big.repaired.csv");
    const std::set<std::string> expectedNames = {"Day1.csv", "big.csv", "big.repaired.csv"};

    // How long a whole run takes here, to spread the kills over it.
    WriteBytes(out, kEarlier);
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Run({"big.csv", "--force"}).status, 0);
    const auto whole = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(ReadBytes(out), complete);

    int keptEarlier = 0;
    for (int tenth = 0; tenth <= 10; ++tenth) {
        WriteBytes(out, kEarlier);
        RunningProgram running(kProgram, {"big.csv", "--force"}, setup_);
        std::this_thread::sleep_for(whole * tenth / 10);
        running.Signal(SIGKILL);
        running.Wait();
        const std::string held = ReadBytes(out);
        EXPECT_TRUE(held == kEarlier || held == complete)
            << "killed after " << tenth << " tenths: " << held.size() << " bytes";
        keptEarlier += held == kEarlier ? 1 : 0;
        EXPECT_EQ(NamesIn(dir_.path()), expectedNames) << "killed after " << tenth << " tenths";
    }
    EXPECT_GT(keptEarlier, 0) << "no kill came before the end of a run";

    // Just before the copy is synced, and just before it gets its name: the last step when
    // there is no file to replace. (Replacing a file, the copy is first linked under a hidden
    // name and then renamed over the old file; a kill between those two calls is the one
    // moment that can leave a hidden file behind, and then the old file is still whole.)
    for (const char* call : {"fsync", "linkat"}) {
        for (bool replace : {true, false}) {
            if (replace) {
                WriteBytes(out, kEarlier);
            } else {
                std::filesystem::remove(out);
            }
            setup_.environment = Faults({{"TOLVEX_TEST_STOP_BEFORE", call}});
            std::vector<std::string> args = {"big.csv"};
            if (replace) {
                args.push_back("--force");
            }
            RunningProgram running(kProgram, args, setup_);
            const std::string what = std::string(call) + (replace ? ", replacing" : "");
            ASSERT_TRUE(running.WaitUntilStopped()) << what;
            running.Signal(SIGKILL);
            running.Wait();
            if (replace) {
                EXPECT_EQ(ReadBytes(out), kEarlier) << what;
                EXPECT_EQ(NamesIn(dir_.path()), expectedNames) << what;
            } else {
                EXPECT_EQ(NamesIn(dir_.path()), (std::set<std::string>{"Day1.csv", "big.csv"}))
                    << what;
            }
        }
    }
}

// A batch of many small files puts its copies in place in groups, each group's bytes synced
// once: killed at any moment, and just before each step of a group's commit, every name holds
// what it had or the whole copy. Only a hidden file of the program's may stay (where a README
// table says so), and it holds a whole copy or a part of one that never got a name.
std::string SmallFile(int i, const char* ending) {
    std::string name = "s";
    name += std::to_string(i);
    name += ending;
    return name;
}

TEST_F(DataSafety, ManySmallCopiesAreWholeOrAbsentWhateverTheMomentOfAKill) {
    constexpr int kFiles = 300;
    std::vector<std::string> args;
    for (int i = 0; i < kFiles; ++i) {
        args.push_back(SmallFile(i, ".csv"));
        WriteBytes(dir_.File(args.back()), ReadBytes(kSample));
    }
    args.insert(args.end(), {"--force", "--jobs", "2", "--quiet"});
    const std::string complete = ReadBytes(kRepairedSample);
    // Every fourth copy replaces an earlier one; the others are new.
    auto reset = [&] {
        for (int i = 0; i < kFiles; ++i) {
            const std::string copy = dir_.File(SmallFile(i, ".repaired.csv"));
            if (i % 4 == 0) {
                WriteBytes(copy, kEarlier);
            } else {
                std::filesystem::remove(copy);
            }
        }
        for (const std::string& name : NamesIn(dir_.path())) {
            if (name.starts_with(".")) {
                std::filesystem::remove(dir_.File(name));
            }
        }
    };
    auto check = [&](const std::string& when) {
        int whole = 0;
        for (const std::string& name : NamesIn(dir_.path())) {
            if (name.starts_with(".tolvex-")) {
                continue;  // a temporary file: never a name the user asked for
            }
            if (!name.ends_with(".repaired.csv")) {
                EXPECT_TRUE(name == "Day1.csv" || name.starts_with("s")) << when << ": " << name;
                continue;
            }
            const std::string held = ReadBytes(dir_.File(name));
            const int i = std::stoi(name.substr(1));
            EXPECT_TRUE(held == complete || (i % 4 == 0 && held == kEarlier))
                << when << ": " << name << " holds " << held.size() << " bytes";
            whole += held == complete ? 1 : 0;
        }
        return whole;
    };
    reset();
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Run(args).status, 0);
    const auto runTime = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(check("a whole run"), kFiles);

    int cut = 0;
    for (int tenth = 1; tenth <= 9; ++tenth) {
        reset();
        RunningProgram running(kProgram, args, setup_);
        std::this_thread::sleep_for(runTime * tenth / 10);
        running.Signal(SIGKILL);
        running.Wait();
        cut += check("killed after " + std::to_string(tenth) + " tenths") < kFiles ? 1 : 0;
    }
    EXPECT_GT(cut, 0) << "no kill came before the end of a run";
    for (bool named : {false, true}) {
        for (const char* stop : {"syncfs:1", "syncfs:2", "linkat:5", "linkat:100", "rename:3",
                                 "rename:40", "renameat2:20", "fsync:2"}) {
            const std::string when = std::string(named ? "named, " : "") + "before " + stop;
            reset();
            std::vector<std::pair<std::string, std::string>> settings = {
                {"TOLVEX_TEST_STOP_BEFORE", stop}};
            if (named) {
                settings.emplace_back("TOLVEX_TEST_NO_TMPFILE", "1");
            }
            setup_.environment = Faults(settings);
            RunningProgram running(kProgram, args, setup_);
            if (running.WaitUntilStopped()) {
                running.Signal(SIGKILL);
            }
            running.Wait();
            check(when);
        }
    }
}

TEST_F(DataSafety, ASignalLeavesNoHiddenFileBehind) {
    std::string complete;
    WriteBytes(dir_.File("big.csv"), LargeDataFile(complete));
    const std::string out = dir_.File("big.repaired.csv");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        WriteBytes(out, kEarlier);
        // A filesystem without unnamed temporary files; stopped when the copy is written.
        setup_.environment =
            Faults({{"TOLVEX_TEST_NO_TMPFILE", "1"}, {"TOLVEX_TEST_STOP_BEFORE", "fsync"}});
        RunningProgram running(kProgram, {"big.csv", "--force"}, setup_);
        ASSERT_TRUE(running.WaitUntilStopped());
        EXPECT_EQ(NamesIn(dir_.path()).size(), 4u) << "the hidden copy is there while it runs";
        running.Signal(signal);
        running.Signal(SIGCONT);
        ProgramRun run = running.Wait();
        EXPECT_EQ(run.signal, signal);
        EXPECT_EQ(ReadBytes(out), kEarlier) << signal;
        EXPECT_EQ(NamesIn(dir_.path()),
                  (std::set<std::string>{"Day1.csv", "big.csv", "big.repaired.csv"}))
            << signal;
    }
}

TEST_F(DataSafety, AReaderThatGoesAwayLeavesOnlyWholeCopies) {
    // While one job repairs the large file, the other's result lines go to a reader that has
    // gone: the program must not die of it with the large copy half written.
    std::string completeLarge;
    WriteBytes(dir_.File("large.csv"), LargeDataFile(completeLarge));
    std::string inputs = "large.csv";
    for (int i = 0; i < 200; ++i) {
        const std::string name = "small" + std::to_string(i) + ".csv";
        WriteBytes(dir_.File(name), ReadBytes(kSample));
        inputs += " " + name;
    }
    const std::string command = "cd '" + dir_.path() + "' && '" + kProgram + "' " + inputs +
                                " --jobs 2 | head -c 1 >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const std::string& name : NamesIn(dir_.path())) {
        if (name.ends_with(".repaired.csv")) {
            EXPECT_EQ(ReadBytes(dir_.File(name)),
                      name == "large.repaired.csv" ? completeLarge : ReadBytes(kRepairedSample))
                << name;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(dir_.File("large.repaired.csv")));
}

TEST_F(DataSafety, OneCopyNamedInDifferentWaysIsACollision) {
    std::filesystem::create_directory(dir_.File("sub"));
    WriteBytes(dir_.File("day.csv"), ReadBytes(kSample));
    WriteBytes(dir_.File("day.CSV.bak"), ReadBytes(kSample));
    WriteBytes(dir_.File("sub/day.csv"), ReadBytes(kSample));
    const std::string folderName = std::filesystem::path(dir_.path()).filename().string();
    const std::vector<std::vector<std::string>> spellings = {
        {"day.csv", "./day.CSV.bak"},
        {"day.csv", "../" + folderName + "/day.CSV.bak"},
        {"day.csv", dir_.File("day.CSV.bak")},
        {"sub/day.csv", "day.csv", "--out-dir", "sub"},
    };
    for (std::vector<std::string> args : spellings) {
        args.insert(args.end(), {"--force", "--jobs", "2"});
        const std::set<std::string> before = NamesIn(dir_.path());
        ProgramRun run = Run(args);
        EXPECT_EQ(run.status, 2) << args[1] << ": " << run.err;
        EXPECT_NE(run.err.find("would both be written to"), std::string::npos) << run.err;
        EXPECT_EQ(NamesIn(dir_.path()), before) << args[1];
        EXPECT_EQ(NamesIn(dir_.File("sub")), (std::set<std::string>{"day.csv"})) << args[1];
    }
}

TEST_F(DataSafety, ClosedStandardStreamsNeverReachACopy) {
    std::vector<std::string> inputs;
    for (int i = 0; i < 40; ++i) {
        inputs.push_back("in" + std::to_string(i) + ".csv");
        WriteBytes(dir_.File(inputs.back()),
                   i % 4 == 3 ? "Translated run\r\n" : ReadBytes(kSample));
    }
    for (const char* closed : {"output", "error", "both"}) {
        std::vector<std::string> args = inputs;
        args.insert(args.end(), {"--jobs", "4", "--force"});
        ProgramSetup setup = setup_;
        if (std::string(closed) != "error") {
            setup.output = ProgramSetup::kClosed;
        }
        if (std::string(closed) != "output") {
            setup.error = ProgramSetup::kClosed;
        }
        ProgramRun run = testing::RunProgram(kProgram, args, setup);
        EXPECT_EQ(run.status, 3) << closed;  // the translated inputs are refused
        for (int i = 0; i < 40; ++i) {
            const std::string copy = dir_.File("in" + std::to_string(i) + ".repaired.csv");
            if (i % 4 == 3) {
                EXPECT_FALSE(std::filesystem::exists(copy)) << closed << " " << i;
            } else {
                EXPECT_EQ(ReadBytes(copy), ReadBytes(kRepairedSample)) << closed << " " << i;
            }
        }
    }
    // A closed stream named "-" is an error before anything is written: it is neither read as
    // an empty file nor written into the null device the program put there.
    WriteBytes(dir_.File("good.csv"), kEarlier);
    struct Case {
        std::vector<std::string> args;
        const char* closed;
        std::string message;
    };
    for (const Case& c :
         {Case{{"-", "-o", "good.csv", "--force"}, "input", "standard input is closed"},
          Case{{"-", "-o", "new.csv"}, "input", "standard input is closed"},
          Case{{"Day1.csv", "-o", "-"}, "output", "standard output is closed"}}) {
        ProgramSetup setup = setup_;
        (std::string(c.closed) == "input" ? setup.input : setup.output) = ProgramSetup::kClosed;
        const std::set<std::string> before = NamesIn(dir_.path());
        ProgramRun run = testing::RunProgram(kProgram, c.args, setup);
        EXPECT_EQ(run.status, 1) << c.args[2];
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(dir_.File("good.csv")), kEarlier);
        EXPECT_EQ(NamesIn(dir_.path()), before) << c.args[2];
    }
}

TEST_F(DataSafety, AFailureIsReportedOnlyWhenTheNameKeepsWhatItHad) {
    WriteBytes(dir_.File("Day1.repaired.csv"), kEarlier);
    // A folder that may be written but not read (mode 0300) cannot be synced: the copy is not
    // even begun, rather than put in place and then reported failed.
    setup_.environment = Faults({{"TOLVEX_TEST_FAIL", "open-folder:1:13"}});
    ProgramRun run = Run({"Day1.csv", "--force"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "failed Day1.csv: Cannot create Day1.repaired.csv: the folder cannot be read, so "
              "the copy could not be synced to the disk.\n");
    EXPECT_EQ(ReadBytes(dir_.File("Day1.repaired.csv")), kEarlier);
    // Once the copy is in place, a failed sync of its folder cannot undo it: the copy is
    // repaired, and the user is warned that it may not survive a power cut.
    setup_.environment = Faults({{"TOLVEX_TEST_FAIL", "fsync:2:5"}});
    run = Run({"Day1.csv", "--force"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "repaired Day1.csv -> Day1.repaired.csv\n1 repaired, 0 refused, 0 failed\n");
    EXPECT_EQ(run.err,
              "warning: Day1.repaired.csv is in place, but its folder could not be synced (I/O "
              "error 5 (input/output error)): the copy may not survive a power cut\n"
              "Day1.csv: 1 of 36 data rows replaced by zero rows (line 44)\n");
    EXPECT_EQ(ReadBytes(dir_.File("Day1.repaired.csv")), ReadBytes(kRepairedSample));
    EXPECT_EQ(NamesIn(dir_.path()), (std::set<std::string>{"Day1.csv", "Day1.repaired.csv"}));
}

TEST_F(DataSafety, ANameAsLongAsTheFolderAllowsIsReplaced) {
    // The temporary file's name does not grow with the copy's.
    const std::string name = std::string(250, 'n') + ".csv";
    for (const char* tmpfile : {"", "1"}) {
        setup_.environment = Faults({{"TOLVEX_TEST_NO_TMPFILE", tmpfile}});
        for (int run = 0; run < 2; ++run) {
            ProgramRun result = Run({"Day1.csv", "-o", name, "--force"});
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(ReadBytes(dir_.File(name)), ReadBytes(kRepairedSample));
        }
    }
    EXPECT_EQ(NamesIn(dir_.path()), (std::set<std::string>{"Day1.csv", name}));
}

TEST_F(DataSafety, DevicesAreWrittenInPlaceWithoutForce) {
    ProgramRun run = Run({"Day1.csv", "-o", "/dev/null"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Into a pipe, through /proc.
    const std::string command =
        "cd '" + dir_.path() + "' && '" + kProgram + "' Day1.csv -o /dev/stdout | cat > piped.csv";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadBytes(dir_.File("piped.csv")), ReadBytes(kRepairedSample));
}

TEST_F(DataSafety, APartialCopyKeepsWholeRowsOnly) {
    std::string complete;
    WriteBytes(dir_.File("big.csv"), LargeDataFile(complete));
    // The disk fills after the first buffer, which ends inside a row.
    setup_.environment = Faults({{"TOLVEX_TEST_FAIL", "write:2:28"}});
    ProgramRun run = Run({"big.csv", "-o", "partial.csv", "--keep-partial"});
    EXPECT_EQ(run.status, 75);
    const std::string kept = ReadBytes(dir_.File("partial.csv"));
    ASSERT_GT(kept.size(), 0u);
    EXPECT_TRUE(kept.ends_with("\r\n"))
        << kept.substr(kept.size() - std::min<std::size_t>(40, kept.size()));
    EXPECT_TRUE(complete.starts_with(kept));
}

TEST_F(DataSafety, AFileSizeLimitFailsOneFileAndSaysSo) {
    std::string complete;
    WriteBytes(dir_.File("big.csv"), LargeDataFile(complete));
    // A file-size limit (ulimit -f): the large copy fails, the small one is repaired.
    ProgramSetup limited = setup_;
    limited.fileSizeLimit = 5 << 20;
    ProgramRun run = testing::RunProgram(kProgram, {"big.csv", "Day1.csv", "--jobs", "1"}, limited);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("failed big.csv at line "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("(file too large) writing big.repaired.csv"), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(dir_.File("Day1.repaired.csv")), ReadBytes(kRepairedSample));
    EXPECT_EQ(NamesIn(dir_.path()),
              (std::set<std::string>{"Day1.csv", "Day1.repaired.csv", "big.csv"}));
}

// AddressSanitizer reserves terabytes of address space for its shadow memory before main, so
// under it every limited run would end before the program is ours.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST_F(DataSafety, AnAddressSpaceLimitFailsOneFileAndSaysSo) {
    if (kAddressSanitizer) {
        GTEST_SKIP() << "an address-space limit leaves AddressSanitizer no room for its shadow";
    }
    std::string complete;
    WriteBytes(dir_.File("big.csv"), LargeDataFile(complete));
    // Address space from too little to start up to enough for every thread: each run ends
    // with a status of its own, never a crash, and leaves a whole copy or none.
    for (std::uint64_t megabytes = 8; megabytes <= 64; megabytes += 4) {
        ProgramSetup limited = setup_;
        limited.addressSpaceLimit = megabytes << 20;
        for (bool named : {false, true}) {
            if (named) {
                limited.environment = Faults({{"TOLVEX_TEST_NO_TMPFILE", "1"}});
            }
            ProgramRun run =
                testing::RunProgram(kProgram, {"big.csv", "Day1.csv", "--force"}, limited);
            EXPECT_EQ(run.signal, 0) << megabytes << " MB: " << run.err;
            EXPECT_TRUE(run.status == 0 || run.status == 75) << megabytes << " MB: " << run.err;
            for (const std::string& name : NamesIn(dir_.path())) {
                EXPECT_FALSE(name.starts_with(".")) << megabytes << " MB left " << name;
            }
            if (std::filesystem::exists(dir_.File("big.repaired.csv"))) {
                EXPECT_TRUE(ReadBytes(dir_.File("big.repaired.csv")) == complete) << megabytes;
                std::filesystem::remove(dir_.File("big.repaired.csv"));
            }
            std::printf(
                "%llu MB of address space%s: status %d%s\n",
                static_cast<unsigned long long>(megabytes), named ? ", named" : "", run.status,
                run.status == 0 ? "" : (": " + run.err.substr(0, run.err.find('\n'))).c_str());
        }
    }
}

TEST_F(DataSafety, AResultThatCannotBeToldIsAFailure) {
    ProgramSetup setup = setup_;
    setup.output = "/dev/full";
    ProgramRun run = testing::RunProgram(kProgram, {"Day1.csv", "--force"}, setup);
    EXPECT_EQ(run.status, 75);
    // The copy itself is whole: only the word of it was lost.
    EXPECT_EQ(ReadBytes(dir_.File("Day1.repaired.csv")), ReadBytes(kRepairedSample));
}

TEST_F(DataSafety, TwoRunsAtOnceNeverSpliceTheirCopies) {
    // Two large inputs whose copies differ in every row and in length, so that the writes of
    // two runs to one file would show in it.
    std::string first;
    WriteBytes(dir_.File("first.csv"), LargeDataFile(first));
    std::string rows;
    std::string second = kRepairedHeader;
    for (int i = 0; i < 200'000; ++i) {
        rows += "0000001.250, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, F, T\r\n";
        second +=
            " 1.2500, 6.000, 3.0000, 4.0000, 24.0, 2.000, 7.0000, 8.0000, 16.0, 10.00, "
            "11.00, F, T\r\n";
    }
    WriteBytes(dir_.File("second.csv"), kHeader + rows);
    for (int round = 0; round < 5; ++round) {
        RunningProgram one(kProgram, {"first.csv", "-o", "same.csv", "--force"}, setup_);
        RunningProgram two(kProgram, {"second.csv", "-o", "same.csv", "--force"}, setup_);
        EXPECT_EQ(one.Wait().status, 0);
        EXPECT_EQ(two.Wait().status, 0);
        const std::string held = ReadBytes(dir_.File("same.csv"));
        EXPECT_TRUE(held == first || held == second)
            << "round " << round << ": " << held.size() << " bytes";
    }
    EXPECT_EQ(NamesIn(dir_.path()),
              (std::set<std::string>{"Day1.csv", "first.csv", "same.csv", "second.csv"}));
}

}  // namespace
}  // namespace tolvex
