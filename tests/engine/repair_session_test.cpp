// The repair session as both front ends run it: what the chosen name holds after each way a run
// can end, and a sweep that fails every system call of a run in turn.

#include "engine/repair_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "file_state.h"
#include "injected_faults.h"
#include "sample_rows.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using platform::InjectedFault;
using platform::SystemCall;
using testing::FaultSchedule;
using testing::FileState;
using testing::kGoodRepaired;
using testing::kGoodRow;
using testing::kHeader;
using testing::kRepairedHeader;
using testing::NamesIn;
using testing::ReadBytes;
using testing::ScopedFaults;
using testing::TempDir;
using testing::WriteBytes;

const std::string kEarlier = "an earlier copy the user wants to keep\r\n";

// How a session ended: completed, refused, or the error with its system code (0 for an
// overflow).
struct Ending {
    bool completed = false;
    std::string message;
    int code = 0;
    bool beforeTheCopy = false;  // the error came from preparing the copy
};

Ending RunSession(const std::string& input, const std::string& output, AfterError afterError,
                  std::int64_t* line = nullptr, ExistingOutput existing = ExistingOutput::Replace,
                  const RunOptions& options = {}) {
    Ending ending;
    std::optional<RepairSession> session;
    try {
        session.emplace(RepairSession::OpenDataFile(input));
        try {
            session->CreateCopy(output, existing);
        } catch (...) {
            ending.beforeTheCopy = true;
            throw;
        }
        RepairProgress silent;
        RepairOutcome outcome = session->Run(silent, afterError, options);
        ending.completed = outcome == RepairOutcome::Completed;
        ending.message = RefusalMessage(outcome);
    } catch (const IoFailure& e) {
        ending.message = e.what();
        ending.code = e.code();
    } catch (const CannotCreate& e) {
        ending.message = e.what();
        ending.code = e.code();
    } catch (const std::exception& e) {
        ending.message = e.what();
    }
    if (line != nullptr && session) {
        *line = session->LineNumber();
    }
    return ending;
}

const std::string kAbsent = "(no file)";

std::string Held(const std::string& path) {
    return std::filesystem::exists(path) ? ReadBytes(path) : kAbsent;
}

class RepairSessionTest : public ::testing::Test {
  protected:
    void SetUp() override { descriptors_ = testing::OpenDescriptorCount(); }
    void TearDown() override {
        EXPECT_EQ(testing::OpenDescriptorCount(), descriptors_) << "a file stayed open";
    }

    TempDir dir_;
    int descriptors_ = 0;
};

struct EndingCase {
    std::string name;
    std::string input;  // the data file's bytes
    bool unreadable;    // its first read fails
    std::string message;
    // What the chosen name holds afterwards, for a window (rows kept after an error) and for
    // the command line (nothing kept).
    std::string windowKeeps;
    std::string commandLineKeeps;
    std::int64_t line;
};

TEST_F(RepairSessionTest, TheChosenNameHoldsWhatEachEndingLeaves) {
    const std::string overflowRow = "0000001.000, 9" + std::string(400, '0') + ", 1";
    const std::string good = kHeader + kGoodRow + "\r\n";
    const std::string repaired = kRepairedHeader + kGoodRepaired + "\r\n";
    const EndingCase cases[] = {
        {"completed", good, false, "", repaired, repaired, 9},
        // Refused before anything is written: the earlier file stays, for both.
        {"refused as translated", "Translated\r\n" + good, false,
         "Can not repair a translated file", kEarlier, kEarlier, 1},
        {"refused as repaired", "Repaired\r\n" + good, false, "Can not repair a repaired file",
         kEarlier, kEarlier, 1},
        // It fails at its first read: nothing was written, nothing is kept.
        {"the data file cannot be read", good, true, IoErrorMessage(testing::kDeviceFailure),
         kEarlier, kEarlier, 1},
        // An error in the middle: the window keeps the rows written before it.
        {"an overflow in the tenth line", good + overflowRow + "\r\n" + kGoodRow + "\r\n", false,
         "Floating point overflow", repaired, kEarlier, 10},
    };
    for (const auto& c : cases) {
        for (AfterError afterError : {AfterError::KeepRowsWritten, AfterError::KeepNothing}) {
            const std::string data = dir_.File("data.csv");
            const std::string out = dir_.File("out.csv");
            WriteBytes(data, c.input);
            WriteBytes(out, kEarlier);
            const FileState before = FileState::Of(data);
            std::int64_t line = 0;
            FaultSchedule faults;
            if (c.unreadable) {
                faults.Fail(SystemCall::Read, 1, {testing::kDeviceFailure});
            }
            Ending ending;
            {
                ScopedFaults installed(faults);
                ending = RunSession(data, out, afterError, &line);
            }
            const bool window = afterError == AfterError::KeepRowsWritten;
            EXPECT_EQ(ending.completed, c.message.empty()) << c.name;
            EXPECT_EQ(ending.message, c.message) << c.name;
            EXPECT_EQ(ReadBytes(out), window ? c.windowKeeps : c.commandLineKeeps)
                << c.name << (window ? " (window)" : " (command line)");
            EXPECT_EQ(line, c.line) << c.name;
            EXPECT_TRUE(FileState::Of(data) == before) << c.name << ": the data file changed";
            EXPECT_EQ(NamesIn(dir_.path()), (std::set<std::string>{"data.csv", "out.csv"}))
                << c.name << ": a stray file";
        }
    }
}

// A copy kept after an error holds whole rows only, and the session says up to which line of
// the data file they go (the window names it): the copy and the data file go line for line.
TEST_F(RepairSessionTest, AKeptCopyEndsAfterItsLastWholeRowAndSaysWhichLine) {
    std::string rows;
    std::string complete = kRepairedHeader;
    for (int i = 0; i < 20'000; ++i) {
        rows += kGoodRow + "\r\n";
        complete += kGoodRepaired + "\r\n";
    }
    const std::string data = dir_.File("data.csv");
    const std::string out = dir_.File("out.csv");
    WriteBytes(data, kHeader + rows);
    struct Case {
        const char* name;
        InjectedFault fault;  // on the second write: the first buffer is written whole
    };
    for (const Case& c : {Case{"a full disk", {ENOSPC, 0}}, Case{"a short write", {0, 1000}}}) {
        std::filesystem::remove(out);
        RepairSession session = RepairSession::OpenDataFile(data);
        session.CreateCopy(out, ExistingOutput::Keep);
        FaultSchedule schedule(SystemCall::Write, 2, c.fault);
        if (c.fault.error == 0) {
            // Short, and then the disk is full: the buffer is written in part.
            schedule.Fail(SystemCall::Write, 3, {ENOSPC, 0});
        }
        RepairProgress silent;
        {
            ScopedFaults faults(schedule);
            EXPECT_THROW(session.Run(silent, AfterError::KeepRowsWritten), IoFailure) << c.name;
        }
        const std::string kept = ReadBytes(out);
        ASSERT_FALSE(kept.empty()) << c.name;
        EXPECT_TRUE(kept.ends_with("\r\n")) << c.name;
        EXPECT_TRUE(complete.starts_with(kept)) << c.name;
        std::int64_t lines = 0;
        for (char ch : kept) {
            lines += ch == '\n' ? 1 : 0;
        }
        EXPECT_EQ(session.KeptThroughLine(), std::optional<std::int64_t>(lines)) << c.name;
    }
}

TEST_F(RepairSessionTest, ARunThatFailsBeforeWritingLeavesNoNewFile) {
    WriteBytes(dir_.File("good.csv"), kHeader);
    WriteBytes(dir_.File("t.csv"), "Translated\r\n");
    for (const char* input : {"good.csv", "t.csv"}) {
        // The good file's first read fails; the other is refused.
        FaultSchedule faults;
        if (std::string(input) == "good.csv") {
            faults.Fail(SystemCall::Read, 1, {testing::kDeviceFailure});
        }
        ScopedFaults installed(faults);
        RunSession(dir_.File(input), dir_.File("new.csv"), AfterError::KeepRowsWritten);
        EXPECT_FALSE(std::filesystem::exists(dir_.File("new.csv"))) << input;
    }
}

// A cancelled run keeps nothing, even where rows are kept after an error: the chosen name
// holds what it had, or nothing where there was nothing, and no temporary file is left.
TEST_F(RepairSessionTest, ACancelledRunKeepsNothing) {
    std::string rows;
    for (int i = 0; i < 5'000; ++i) {
        rows += kGoodRow + "\r\n";
    }
    const std::string data = dir_.File("data.csv");
    WriteBytes(data, kHeader + rows);
    for (bool earlier : {true, false}) {
        for (AfterError afterError : {AfterError::KeepRowsWritten, AfterError::KeepNothing}) {
            SCOPED_TRACE(std::string(earlier ? "over an earlier file" : "no earlier file") +
                         (afterError == AfterError::KeepRowsWritten ? ", rows kept" : ""));
            const std::string out = dir_.File("out.csv");
            std::filesystem::remove(out);
            if (earlier) {
                WriteBytes(out, kEarlier);
            }
            // Cancelled once a row is read: by then the title and headings are written.
            class CancelAtRow : public RepairProgress {
              public:
                explicit CancelAtRow(std::atomic<bool>& cancel) : cancel_(cancel) {}
                void RowRead(std::int64_t count) override { cancel_ = count == 2'000; }

              private:
                std::atomic<bool>& cancel_;
            };
            std::atomic<bool> cancel{false};
            CancelAtRow progress(cancel);
            RunOptions options;
            options.cancel = &cancel;
            RepairSession session = RepairSession::OpenDataFile(data);
            session.CreateCopy(out, ExistingOutput::Replace);
            EXPECT_THROW(session.Run(progress, afterError, options), RunCancelled);
            EXPECT_EQ(Held(out), earlier ? kEarlier : kAbsent);
            EXPECT_EQ(NamesIn(dir_.path()), earlier ? (std::set<std::string>{"data.csv", "out.csv"})
                                                    : (std::set<std::string>{"data.csv"}));
        }
    }
}

// A run asked to leave its copy to the caller puts nothing in place: the copy it hands over is
// whole, and appears under its name only when the caller commits it (or never, discarded).
TEST_F(RepairSessionTest, ACopyLeftToTheCallerAppearsOnlyWhenCommitted) {
    const std::string data = dir_.File("data.csv");
    WriteBytes(data, kHeader + kGoodRow + "\r\n");
    for (bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "discarded");
        const std::string out = dir_.File("out.csv");
        WriteBytes(out, kEarlier);
        RunOptions options;
        options.placeCopy = false;
        RepairSession session = RepairSession::OpenDataFile(data);
        session.CreateCopy(out, ExistingOutput::Replace);
        RepairProgress silent;
        ASSERT_EQ(session.Run(silent, AfterError::KeepNothing, options), RepairOutcome::Completed);
        std::optional<platform::OutputFile> copy = session.TakeCopy();
        EXPECT_EQ(Held(out), kEarlier);
        if (commit) {
            copy->Commit();
        }
        copy.reset();
        EXPECT_EQ(Held(out), commit ? kRepairedHeader + kGoodRepaired + "\r\n" : kEarlier);
        EXPECT_EQ(NamesIn(dir_.path()), (std::set<std::string>{"data.csv", "out.csv"}));
    }
}

// The session keeps the tally of damage that every front end reports, in one pass and in
// pieces alike, and still tells the caller each record as it happens.
TEST_F(RepairSessionTest, TheSessionTalliesWhatItReplacedAndLeftUnread) {
    std::string rows;
    for (int i = 1; i <= 3'000; ++i) {
        rows += (i % 1'000 == 0 ? std::string("broken row") : kGoodRow) + "\r\n";
    }
    const std::string data = dir_.File("data.csv");
    WriteBytes(data, kHeader + rows + "\x1A" + "tail\r\n" + kGoodRow + "\r\n");
    const std::string empty = dir_.File("empty.csv");
    WriteBytes(empty, "");
    class Told : public RepairProgress {
      public:
        void RowReplaced(std::int64_t line, std::string_view) override { lines.push_back(line); }
        void StoppedAtEndMark(std::int64_t line, std::optional<std::uint64_t>) override {
            markLine = line;
        }
        void DataFileEmpty() override { emptyFile = true; }
        std::vector<std::int64_t> lines;
        std::optional<std::int64_t> markLine;
        bool emptyFile = false;
    };
    const std::int64_t firstRowLine = 9;  // the header takes eight lines
    for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        RunOptions options;
        options.threads = threads;
        options.pieceBytes = 4096;
        Told told;
        RepairSession session = RepairSession::OpenDataFile(data);
        session.CreateCopy(dir_.File("out.csv"), ExistingOutput::Replace);
        ASSERT_EQ(session.Run(told, AfterError::KeepNothing, options), RepairOutcome::Completed);
        const Damage& damage = session.DamageFound();
        EXPECT_EQ(damage.rows, 3'000);
        EXPECT_EQ(damage.replaced, 3);
        const std::vector<std::int64_t> lines = {firstRowLine + 999, firstRowLine + 1'999,
                                                 firstRowLine + 2'999};
        EXPECT_EQ(damage.firstLines, lines);
        EXPECT_EQ(told.lines, lines);
        EXPECT_EQ(damage.markLine, firstRowLine + 3'000);
        EXPECT_EQ(told.markLine, damage.markLine);
        // From the mark itself to the end of the file.
        EXPECT_EQ(damage.bytesNotRead, 1 + 6 + kGoodRow.size() + 2);
        EXPECT_FALSE(damage.emptyFile);
    }
    Told told;
    RepairSession session = RepairSession::OpenDataFile(empty);
    session.CreateCopy(dir_.File("empty.repaired.csv"), ExistingOutput::Replace);
    ASSERT_EQ(session.Run(told, AfterError::KeepNothing), RepairOutcome::Completed);
    EXPECT_TRUE(session.DamageFound().emptyFile);
    EXPECT_TRUE(told.emptyFile);
}

TEST_F(RepairSessionTest, TheDataFileIsNeverTheCopy) {
    const std::string data = dir_.File("Day1.csv");
    WriteBytes(data, kHeader + kGoodRow + "\r\n");
    std::filesystem::create_hard_link(data, dir_.File("hard.csv"));
    const FileState before = FileState::Of(data);
    for (const std::string& output :
         {data, dir_.File("hard.csv"),
          dir_.path() + "/../" + std::filesystem::path(dir_.path()).filename().string() +
              "/Day1.csv"}) {
        Ending ending = RunSession(data, output, AfterError::KeepRowsWritten);
        EXPECT_EQ(ending.message, "Cannot create " + output);
        EXPECT_TRUE(FileState::Of(data) == before) << output;
    }
}

// ---- The fault sweep

std::string CallName(SystemCall call) {
    static const char* const kNames[] = {"open", "read", "write", "sync", "rename", "close"};
    return kNames[static_cast<int>(call)];
}

struct SweptFault {
    const char* name;
    InjectedFault fault;
    bool onlyReadsAndWrites;  // interruptions and short counts happen to reads and writes
};

const SweptFault kFaults[] = {
    {"a device failure", {testing::kDeviceFailure, 0}, false},
    {"a full disk", {testing::kDiskFull, 0}, false},
#ifndef _WIN32
    {"an interruption", {EINTR, 0}, true},  // Windows does not interrupt its calls
#endif
    {"a short count", {0, 1000}, true},
};

const SystemCall kCalls[] = {SystemCall::Open, SystemCall::Read,   SystemCall::Write,
                             SystemCall::Sync, SystemCall::Rename, SystemCall::Close};

// What the chosen name may hold after a run that ended with an error: what it had (`earlier`),
// or, in the window, what was written before the error, as far as it could be written.
bool AllowedAfterError(const std::string& held, const std::string& earlier,
                       const std::string& complete, bool window) {
    if (held == earlier) {
        return true;
    }
    // Only a failed sync of the folder, once the copy is in place, reports an error with the
    // whole copy under the name: it may not survive a crash, and the user is told so.
    if (held == complete) {
        return true;
    }
    return window && held != kAbsent && !held.empty() && complete.starts_with(held);
}

// One way of running the session that the sweep goes through.
struct SweptRun {
    bool unnamed;    // the filesystem gives unnamed temporary files
    bool replacing;  // an earlier file is there and is replaced; else there is none
    AfterError afterError;
    bool pieces;  // the data rows in pieces on two threads, which read the file at once
    std::string Name() const {
        return std::string(unnamed ? "" : ", named temporary") +
               (replacing ? ", replacing" : ", new file") +
               (afterError == AfterError::KeepRowsWritten ? ", rows kept" : ", nothing kept") +
               (pieces ? ", in pieces" : "");
    }
    RunOptions Options() const {
        RunOptions options;
        if (pieces) {
            options.threads = 2;
            options.pieceBytes = 96 * 1024;
        }
        return options;
    }
};

TEST_F(RepairSessionTest, EveryFailingSystemCallEndsSafely) {
    // Enough rows for several reads and writes of the 256 KiB buffers.
    std::string rows;
    std::string repairedRows;
    for (int i = 0; i < 8000; ++i) {
        rows += kGoodRow + "\r\n";
        repairedRows += kGoodRepaired + "\r\n";
    }
    const std::string data = dir_.File("data.csv");
    const std::string out = dir_.File("out.csv");
    WriteBytes(data, kHeader + rows);
    const std::string complete = kRepairedHeader + repairedRows;
    const FileState before = FileState::Of(data);

    std::vector<SweptRun> runs;
#ifdef _WIN32
    const bool kinds[] = {false};  // Windows has no unnamed files: always a hidden, named one
#else
    const bool kinds[] = {true, false};
#endif
    for (bool unnamed : kinds) {
        for (bool replacing : {true, false}) {
            for (AfterError afterError : {AfterError::KeepRowsWritten, AfterError::KeepNothing}) {
                for (bool pieces : {false, true}) {
                    runs.push_back({unnamed, replacing, afterError, pieces});
                }
            }
        }
    }
    int injections = 0;
    for (const SweptRun& run : runs) {
        const std::string earlier = run.replacing ? kEarlier : kAbsent;
        const ExistingOutput existing =
            run.replacing ? ExistingOutput::Replace : ExistingOutput::Keep;
        auto prepare = [&] {
            std::filesystem::remove(out);
            if (run.replacing) {
                WriteBytes(out, kEarlier);
            }
        };
        // Without unnamed temporary files (the second open fails as on such a filesystem), the
        // copy is written to a hidden, named one.
        auto schedule = [&] {
            FaultSchedule planned;
#ifndef _WIN32
            if (!run.unnamed) {
                planned.Fail(SystemCall::Open, 2, {EOPNOTSUPP});
            }
#endif
            return planned;
        };
        FaultSchedule counter = schedule();
        prepare();
        {
            ScopedFaults faults(counter);
            ASSERT_TRUE(
                RunSession(data, out, run.afterError, nullptr, existing, run.Options()).completed);
        }
        std::printf("a clean run%s makes", run.Name().c_str());
        for (SystemCall call : kCalls) {
            std::printf(" %d %s", counter.Count(call), CallName(call).c_str());
        }
        std::printf(" calls\n");
        for (SystemCall call : kCalls) {
            for (const SweptFault& swept : kFaults) {
                if (swept.onlyReadsAndWrites && call != SystemCall::Read &&
                    call != SystemCall::Write) {
                    continue;
                }
                for (int n = 1; n <= counter.Count(call); ++n) {
                    if (kinds[0] && !run.unnamed && call == SystemCall::Open && n == 2) {
                        continue;  // that open is the one failing already
                    }
                    const std::string what = CallName(call) + " #" + std::to_string(n) +
                                             " fails with " + swept.name + run.Name();
                    prepare();
                    FaultSchedule faults = schedule();
                    faults.Fail(call, n, swept.fault);
                    Ending ending;
                    {
                        ScopedFaults installed(faults);
                        ending =
                            RunSession(data, out, run.afterError, nullptr, existing, run.Options());
                    }
                    ++injections;
                    const std::string held = Held(out);
                    if (swept.fault.error == 0 || swept.onlyReadsAndWrites) {
                        EXPECT_TRUE(ending.completed) << what << ": " << ending.message;
                    }
                    if (ending.completed) {
                        EXPECT_TRUE(held == complete) << what << ": not the whole copy";
                    } else {
                        EXPECT_EQ(ending.code, swept.fault.error) << what;
                        // Preparing the copy fails as the window words it; anything later is
                        // the error report's message for the system's code.
                        EXPECT_EQ(ending.message, ending.beforeTheCopy
                                                      ? "Cannot create " + out
                                                      : IoErrorMessage(swept.fault.error))
                            << what;
                        EXPECT_TRUE(AllowedAfterError(
                            held, earlier, complete, run.afterError == AfterError::KeepRowsWritten))
                            << what << ": the name holds " << held.size() << " bytes";
                    }
                    EXPECT_TRUE(FileState::Of(data) == before) << what << ": data changed";
                    EXPECT_EQ(testing::OpenDescriptorCount(), descriptors_)
                        << what << ": a file stayed open";
                    EXPECT_FALSE(testing::FileIsOpen(data)) << what << ": the data file is open";
                    std::set<std::string> names = NamesIn(dir_.path());
                    names.erase("out.csv");
                    EXPECT_EQ(names, (std::set<std::string>{"data.csv"}))
                        << what << ": a stray file";
                }
            }
        }
    }
    std::printf("fault sweep: %d runs, each with one failing system call\n", injections);
}

}  // namespace
}  // namespace tolvex
