// Faults injected into whole repairs, driven as the front ends drive the engine: open the data
// file, create the repaired file, run, and on an error close the repaired file keeping what
// was written. Whatever the fault, the run ends with the repaired copy or its message, the
// data file keeps its bytes and its modification time, and no descriptor stays open.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/repair_run.h"
#include "engine/repair_session.h"
#include "engine/text_reader.h"
#include "engine/text_writer.h"
#include "engine/zero_rows.h"
#include "file_safety_test.h"
#include "file_state.h"
#include "sample_rows.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::FileState;
using testing::kGoodRepaired;
using testing::kGoodRow;
using testing::kHeader;
using testing::kRepairedEmpty;
using testing::kRepairedHeader;
using testing::kZeroDataRow;
using testing::OpenDescriptorCount;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteLongLine;

// How a repair ended: completed, refused, or the message of the error that ended it.
struct Ending {
    bool completed = false;
    std::string message;
};

// As the window runs it: an existing output is replaced, and after an error the rows written
// before it are kept.
// With `repairAnyway`, a file that is plainly not a data file is repaired all the same: for the
// tests of what the run itself does with hostile bytes.
Ending RepairAsAFrontEndDoes(const std::string& input, const std::string& output,
                             bool repairAnyway = false) {
    Ending ending;
    try {
        RepairSession session = RepairSession::OpenDataFile(input);
        session.Examine(repairAnyway);
        session.CreateCopy(output, ExistingOutput::Replace);
        RepairProgress silent;
        RepairOutcome outcome = session.Run(silent, AfterError::KeepRowsWritten);
        ending.completed = outcome == RepairOutcome::Completed;
        ending.message = RefusalMessage(outcome);
    } catch (const std::exception& e) {
        ending.message = e.what();
    }
    return ending;
}

using FaultInjection = testing::FileSafetyTest;

struct FaultCase {
    std::string name;
    std::string input;
    std::string output;
    std::string message;
    // What the repaired file holds afterwards (not checked on a device).
    std::string written;
};

// The repaired file was never created: the fault came before it.
const std::string kNotCreated = "(not created)";

TEST_F(FaultInjection, EachFaultEndsWithItsMessageAndLeavesTheDataFileAlone) {
    std::string small = DataFile("small.csv", kHeader + kGoodRow + "\r\n");
    std::string rows;
    for (int i = 0; i < 20'000; ++i) {
        rows += kGoodRow + "\r\n";
    }
    std::string large = DataFile("large.csv", kHeader + rows);
    std::string overflow = DataFile("overflow.csv", kHeader + kGoodRow + "\r\n0000001.000, 9" +
                                                        std::string(400, '0') + ", 1\r\n");
    std::string gone = DataFile("gone.csv", "chosen, then removed");
    std::remove(gone.c_str());
    ASSERT_EQ(::mkdir(dir_.File("folder.csv").c_str(), 0755), 0);

    const FaultCase cases[] = {
        // The disk fills when the last of the output is written out at the close...
        {"full disk at the close", small, "/dev/full", "I/O error 28", ""},
        // ...or halfway through, when the writer's buffer first fills.
        {"full disk during the run", large, "/dev/full", "I/O error 28", ""},
        // It fails at its first read, before anything is written: no copy at all.
        {"a folder as the data file", dir_.File("folder.csv"), dir_.File("a.csv"), "I/O error 21",
         kNotCreated},
        {"the output's folder does not exist", small, dir_.File("missing/out.csv"),
         "Cannot create " + dir_.File("missing/out.csv"), kNotCreated},
        {"the data file disappeared after it was chosen", gone, dir_.File("b.csv"),
         "File not found", kNotCreated},
        {"the data file's folder disappeared", dir_.File("gone/Day1.csv"), dir_.File("c.csv"),
         "File not found", kNotCreated},
        {"a number beyond a double", overflow, dir_.File("d.csv"), "Floating point overflow",
         kRepairedHeader + kGoodRepaired + "\r\n"},
    };
    for (const auto& c : cases) {
        FileState before = FileState::Of(c.input);
        Ending ending = RepairAsAFrontEndDoes(c.input, c.output);
        EXPECT_FALSE(ending.completed) << c.name;
        EXPECT_EQ(ending.message, c.message) << c.name;
        EXPECT_TRUE(FileState::Of(c.input) == before) << c.name << ": the data file changed";
        EXPECT_EQ(OpenDescriptorCount(), descriptors_) << c.name << ": a file stayed open";
        if (c.written == kNotCreated) {
            EXPECT_FALSE(std::ifstream(c.output).good()) << c.name << ": created anyway";
        } else if (c.output != "/dev/full") {
            // The repaired file keeps everything written before the error, and nothing after.
            EXPECT_EQ(ReadBytes(c.output), c.written) << c.name;
        }
    }
}

TEST_F(FaultInjection, ADataFileReplacedAfterOpeningIsStillReadWhole) {
    // Between opening and reading, the name is given to another file and then removed: the
    // run reads the file that was opened, to its end, and changes none of it.
    std::string data = DataFile("Day1.csv", kHeader + kGoodRow + "\r\n");
    TextReader reader = TextReader::Open(data);
    WriteBytes(dir_.File("other.csv"), "Translated\r\n");
    ASSERT_EQ(::rename(dir_.File("other.csv").c_str(), data.c_str()), 0);
    ASSERT_EQ(::unlink(data.c_str()), 0);
    TextWriter writer(
        platform::OutputFile::Create(dir_.File("out.csv"), ExistingOutput::Keep, &reader.File()));
    RepairProgress silent;
    EXPECT_EQ(RepairFile(reader, writer, silent), RepairOutcome::Completed);
    EXPECT_EQ(ReadBytes(dir_.File("out.csv")), kRepairedHeader + kGoodRepaired + "\r\n");
}

struct BytesCase {
    std::string name;
    std::string input;
    std::string repaired;
};

TEST_F(FaultInjection, FilesOfNothingButControlBytesRepairWithoutError) {
    // A megabyte and more, so that the runs of control bytes cross the reader's refills.
    const std::size_t size = 3 * 1024 * 1024 + 17;
    const BytesCase cases[] = {
        // Every line begins with 0x1A: the first line reads as empty and skips the whole rest.
        {"only 0x1A", std::string(size, '\x1A'), kRepairedEmpty},
        // A CR that no LF follows is dropped: one empty line without a line end.
        {"only CR", std::string(size, '\r'), kRepairedEmpty},
        // NUL is an ordinary byte of the title line (a blank elsewhere).
        {"only NUL", std::string(size, '\0'),
         "Repaired " + std::string(size, '\0') + kRepairedEmpty.substr(9)},
        {"data rows of 0x1A", kHeader + std::string(size, '\x1A'),
         kRepairedHeader + kZeroDataRow + "\r\n"},
        {"data rows of CR", kHeader + std::string(size, '\r'),
         kRepairedHeader + kZeroDataRow + "\r\n"},
        {"data rows of NUL", kHeader + std::string(size, '\0'),
         kRepairedHeader + kZeroDataRow + "\r\n"},
    };
    for (const auto& c : cases) {
        std::string data = DataFile("Day1.csv", c.input);
        FileState before = FileState::Of(data);
        std::string output = dir_.File("out.csv");
        Ending ending = RepairAsAFrontEndDoes(data, output, true);
        EXPECT_TRUE(ending.completed) << c.name << ": " << ending.message;
        EXPECT_TRUE(ReadBytes(output) == c.repaired) << c.name;
        EXPECT_TRUE(FileState::Of(data) == before) << c.name << ": the data file changed";
        EXPECT_EQ(OpenDescriptorCount(), descriptors_) << c.name << ": a file stayed open";
    }
}

TEST_F(FaultInjection, ANumberedSectionThatNeverEndsBecomesZeroRowsToTheEnd) {
    // No empty line ever closes the section: every line to the end becomes a zero row, and the
    // heading and the data rows are read past the end, as empty lines.
    const int rows = 200'000;
    std::string input = "T\r\ni\r\nc1\r\nc2\r\nc3\r\n";
    std::string repaired = "Repaired T\r\ni   , , , , , , 0, , , , , 0.00, \r\nc1\r\nc2\r\nc3\r\n";
    for (int n = 1; n <= rows; ++n) {
        input += std::to_string(n) + ", 12.5, 3\r\n";
        std::string zero;
        AppendZeroRow(zero, n);
        repaired += zero + "\r\n";
    }
    for (const std::string& end : {std::string(), std::string("9, 1")}) {
        std::string expected = repaired;
        if (!end.empty()) {
            std::string zero;
            AppendZeroRow(zero, 9);
            expected += zero + "\r\n";
        }
        expected += "\r\n\r\n" + kZeroDataRow + "\r\n";
        std::string data = DataFile("Day1.csv", input + end);
        FileState before = FileState::Of(data);
        Ending ending = RepairAsAFrontEndDoes(data, dir_.File("out.csv"));
        EXPECT_TRUE(ending.completed) << ending.message;
        EXPECT_TRUE(ReadBytes(dir_.File("out.csv")) == expected) << "ending with '" << end << "'";
        EXPECT_TRUE(FileState::Of(data) == before);
    }
}

// Repairs in a child process that the kernel stops after `seconds` of processor time. Tells how
// the run ended: "completed", "not completed", "a file stayed open" (the child counts its own
// descriptors around the run) or "stopped" when it ran out of time.
std::string RepairWithin(int seconds, const std::string& input, const std::string& output) {
    pid_t child = ::fork();
    if (child == 0) {
        const rlimit limit{static_cast<rlim_t>(seconds), static_cast<rlim_t>(seconds)};
        ::setrlimit(RLIMIT_CPU, &limit);
        const int descriptors = OpenDescriptorCount();
        const bool completed = RepairAsAFrontEndDoes(input, output).completed;
        ::_exit(!completed ? 1 : OpenDescriptorCount() != descriptors ? 2 : 0);
    }
    int status = 0;
    if (child <= 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return "stopped";
    }
    switch (WEXITSTATUS(status)) {
        case 0:
            return "completed";
        case 2:
            return "a file stayed open";
        default:
            return "not completed";
    }
}

TEST_F(FaultInjection, LoneCrsDoNotHangTheReader) {
    // Lone CRs are dropped and end no line, so each means another search for the line's end.
    // The search must go on from the CR, not over the rest of the buffer again: that costs a
    // second per megabyte of CRs, and a large file of CR line ends would never finish. This is
    // no speed target: the run takes a fraction of a second, and only a hang exceeds the limit.
    const std::size_t size = 64 * 1024 * 1024;
    const struct {
        std::string name;
        std::string prefix;
        char fill;
    } cases[] = {
        {"only CRs", "", '\r'},
        {"data rows ended by CR alone", kHeader, '\r'},
    };
    for (const auto& c : cases) {
        std::string data = dir_.File("cr.csv");
        if (c.prefix.empty()) {
            WriteLongLine(data, "", size, c.fill, "");
        } else {
            // Rows of the old line-end convention: "row\r" again and again, never an LF.
            std::ofstream out(data, std::ios::binary);
            out << c.prefix;
            const std::string row = kGoodRow + "\r";
            for (std::size_t written = 0; written < size; written += row.size()) {
                out << row;
            }
        }
        EXPECT_EQ(RepairWithin(20, data, dir_.File("out.csv")), "completed") << c.name;
        std::remove(data.c_str());
    }
}

struct DigitsCase {
    std::string name;
    std::string row;
    // The repaired row, or empty when the run ends with an overflow.
    std::string repaired;
};

TEST_F(FaultInjection, NumbersOfThousandsOfDigitsConvertByValueOrOverflow) {
    const std::string ones(4000, '1');
    const DigitsCase cases[] = {
        // Lead is extended: 4,000 digits fit and print in exponent form.
        {"a Lead of 4,000 digits", ones + ".5, 1, 2, 3, 4, 5, 6, 7, 8",
         "1.11111111111111111E3999, 5.000, 2.0000, 3.0000, 15.0, 1.000, 6.0000, 7.0000, 7.0, "
         "0.00, 0.00, F, F"},
        // Numbers 5 and 9 are dropped before they are stored: never an overflow there.
        {"a dropped number of 4,000 digits", "0000001.000, 1, 2, 3, " + ones + ", 5, 6, 7, " + ones,
         " 1.0000, 5.000, 2.0000, 3.0000, 15.0, 1.000, 6.0000, 7.0000, 7.0, 0.00, 0.00, F, F"},
        // Thousands of zeros around a small number are only its value.
        {"thousands of zeros",
         "0000001.000, " + std::string(6000, '0') + "42.5, 0." + std::string(6000, '0') +
             "1, 1, 0, 2",
         " 1.0000, 2.000, 0.0000, 1.0000, 2.0, 42.500, 0.0000, 0.0000, 0.0, 0.00, 0.00, F, F"},
        {"a stored number of 4,000 digits", "0000001.000, " + ones + ", 1, 1, 1, 1, 1, 1, 1", ""},
        {"a Lead beyond the extended range", std::string(5000, '9') + ".5, 1, 2", ""},
    };
    for (const auto& c : cases) {
        std::string data = DataFile("Day1.csv", kHeader + kGoodRow + "\r\n" + c.row + "\r\n");
        FileState before = FileState::Of(data);
        std::string output = dir_.File("out.csv");
        Ending ending = RepairAsAFrontEndDoes(data, output);
        if (c.repaired.empty()) {
            EXPECT_EQ(ending.message, "Floating point overflow") << c.name;
            EXPECT_EQ(ReadBytes(output), kRepairedHeader + kGoodRepaired + "\r\n") << c.name;
        } else {
            EXPECT_TRUE(ending.completed) << c.name << ": " << ending.message;
            EXPECT_EQ(ReadBytes(output),
                      kRepairedHeader + kGoodRepaired + "\r\n" + c.repaired + "\r\n")
                << c.name;
        }
        EXPECT_TRUE(FileState::Of(data) == before) << c.name << ": the data file changed";
        EXPECT_EQ(OpenDescriptorCount(), descriptors_) << c.name << ": a file stayed open";
    }
}

// A field of /proc/self/status in kilobytes, e.g. VmHWM (the peak resident memory).
long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.starts_with(prefix)) {
            return std::stol(line.substr(prefix.size()));
        }
    }
    return -1;
}

// What a run may take beyond what the process held before it, whatever its lines: the reader's
// buffer and window, the writer's buffer and a long row's stand-in, a megabyte or two. The
// sanitizers' allocator keeps freed blocks resident for a while (its quarantine) and pads
// each block, so it is given more room, and no limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kAllowedGrowthKilobytes = 64 * 1024;
#else
constexpr long kAllowedGrowthKilobytes = 8 * 1024;
// The data the process may map beyond what it had (RLIMIT_DATA): a run that held a long line
// whole would fail.
constexpr rlim_t kDataLimitBytes = 48 << 20;
#endif

struct Measured {
    std::string message;  // "completed" or the error's message
    long growthKilobytes = -1;
    int descriptorsLeftOpen = -1;  // by the run, counted in the child around it
};

// Repairs in a child process, whose peak resident memory then shows what the run itself took;
// a file of such lines that is no data file is repaired all the same.
Measured RepairMeasuringMemory(const std::string& input, const std::string& output) {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return {};
    }
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // Start the peak afresh from what the child holds now (the kernel resets it on "5").
        std::ofstream("/proc/self/clear_refs") << "5";
        long before = StatusKilobytes("VmHWM");
#if !defined(__SANITIZE_ADDRESS__)
        const auto data = static_cast<rlim_t>(StatusKilobytes("VmData")) * 1024 + kDataLimitBytes;
        const rlimit limit{data, data};
        ::setrlimit(RLIMIT_DATA, &limit);
#endif
        const int descriptors = OpenDescriptorCount();
        Ending ending = RepairAsAFrontEndDoes(input, output, true);
        std::string report = std::to_string(StatusKilobytes("VmHWM") - before) + " " +
                             std::to_string(OpenDescriptorCount() - descriptors) + " " +
                             (ending.completed ? "completed" : ending.message);
        ssize_t written = ::write(pipe[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string report;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    Measured measured;
    std::size_t space = report.find(' ');
    std::size_t second = space == std::string::npos ? space : report.find(' ', space + 1);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && second != std::string::npos) {
        measured.growthKilobytes = std::stol(report.substr(0, space));
        measured.descriptorsLeftOpen = std::stoi(report.substr(space + 1, second - space - 1));
        measured.message = report.substr(second + 1);
    }
    return measured;
}

// A line of a hundred megabytes, in each place a line can be, of each kind of byte that makes an
// endless line (a zero-filled tail, a run of lone CRs or of 0x1A, a number, blanks): the run
// takes a few megabytes, under a limit that holding the line would break.
TEST_F(FaultInjection, ALineOfAHundredMegabytesTakesAFewMegabytes) {
    const std::size_t size = 100 * 1024 * 1024;
    struct LongLineCase {
        std::string name;
        std::string prefix;
        char fill;
        std::string suffix;
        std::string message;
    };
    const LongLineCase cases[] = {
        {"a title line", "", 'x', "\r\ni\r\n", "completed"},
        {"a title line of NULs", "", '\0', "\r\n", "completed"},
        {"an info line", "T\r\na b c d, ", 'y', "\r\n", "completed"},
        {"an info field of NULs", "T\r\na b c d, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, ", '\0',
         "z\r\n", "completed"},
        {"a copied line", "T\r\ni\r\n", 'c', "\r\n", "completed"},
        {"a numbered row", "T\r\ni\r\nc1\r\nc2\r\nc3\r\n", ' ', "7\r\n\r\nhead\r\n", "completed"},
        {"a data row of separators", kHeader + "0000001.000, ", ' ', "1\r\n", "completed"},
        {"a data row of one long number", kHeader + "0000001.000, ", '7', "",
         "Floating point overflow"},
        {"a zero-filled tail", kHeader + kGoodRow + "\r\n", '\0', "", "completed"},
        {"lone CRs", kHeader + "0000001.0", '\r', "5\r\n", "completed"},
        {"0x1A after a row", kHeader + kGoodRow + "\r\n" + kGoodRow, '\x1A', "\n", "completed"},
    };
    for (const auto& c : cases) {
        std::string data = dir_.File("long.csv");
        WriteLongLine(data, c.prefix, size, c.fill, c.suffix);
        FileState before = FileState::Of(data);
        Measured measured = RepairMeasuringMemory(data, dir_.File("out.csv"));
        EXPECT_EQ(measured.message, c.message) << c.name;
        EXPECT_EQ(measured.descriptorsLeftOpen, 0) << c.name << ": a file stayed open";
        EXPECT_GE(measured.growthKilobytes, 0) << c.name;
        EXPECT_LE(measured.growthKilobytes, kAllowedGrowthKilobytes) << c.name;
        EXPECT_TRUE(FileState::Of(data) == before) << c.name << ": the data file changed";
        std::remove(data.c_str());
        std::remove(dir_.File("out.csv").c_str());
        std::printf("%s: peak memory grew by %ld KB for a %zu MB line\n", c.name.c_str(),
                    measured.growthKilobytes, size >> 20);
    }
}

}  // namespace
}  // namespace tolvex
