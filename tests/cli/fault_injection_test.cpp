// Faults injected into the real tolvex-repair program. Whatever the fault, the program ends with
// the repaired copy or one clear message and its exit status, the data file keeps its bytes and
// its modification time, and the repaired file holds exactly what was written before the fault.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "file_safety_test.h"
#include "file_state.h"
#include "program_run.h"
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

using testing::ProgramRun;

// Runs the program with `args`, its standard input on /dev/null and its output captured, with
// its peak resident memory. With `dataLimit`, the program may map no more data than that.
ProgramRun RunRepair(const std::vector<std::string>& args, std::uint64_t dataLimit = 0) {
    testing::ProgramSetup setup;
    setup.dataLimit = dataLimit;
    return testing::RunProgram(TOLVEX_REPAIR_PROGRAM, args, setup);
}

// The repaired file was never created: the fault came before it.
const std::string kNotCreated = "(not created)";

using TolvexRepairFaults = testing::FileSafetyTest;

struct FaultCase {
    std::string name;
    std::string input;
    std::string output;
    std::string message;  // the whole of standard error
    std::string written;  // the repaired file afterwards (not checked on a device)
    int status = 1;       // 75 for a failure that may pass on another try
};

TEST_F(TolvexRepairFaults, EachFaultEndsWithItsMessageAndLeavesTheDataFileAlone) {
    std::string small = DataFile("small.csv", kHeader + kGoodRow + "\r\n");
    std::string rows;
    for (int i = 0; i < 20'000; ++i) {
        rows += kGoodRow + "\r\n";
    }
    std::string large = DataFile("large.csv", kHeader + rows);
    std::string gone = DataFile("gone.csv", "chosen, then removed");
    std::remove(gone.c_str());
    ASSERT_EQ(::symlink(dir_.File("moved.csv").c_str(), dir_.File("link.csv").c_str()), 0);
    ASSERT_EQ(::mkdir(dir_.File("folder.csv").c_str(), 0755), 0);
    std::string stored = DataFile("stored.csv", kHeader + kGoodRow + "\r\n0000001.000, " +
                                                    std::string(4000, '1') + ", 1, 1, 1\r\n");
    std::string lead =
        DataFile("lead.csv", kHeader + kGoodRow + "\r\n" + std::string(5000, '9') + ".5, 1\r\n");
    const std::string kept = kRepairedHeader + kGoodRepaired + "\r\n";

    const std::string notFound = ": File not found (no such file or directory) opening ";
    const FaultCase cases[] = {
        {"full disk at the close", small, "/dev/full",
         "failed " + small +
             " at line 9: I/O error 28 (no space left on device) writing "
             "/dev/full.\n",
         "", 75},
        {"full disk during the run", large, "/dev/full",
         "failed " + large +
             " at line 3,083: I/O error 28 (no space left on device) writing "
             "/dev/full.\n",
         "", 75},
        {"a folder as the data file", dir_.File("folder.csv"), dir_.File("a.csv"),
         "failed " + dir_.File("folder.csv") +
             " at line 1: I/O error 21 (is a directory) "
             "reading " +
             dir_.File("folder.csv") + ".\n",
         kNotCreated},
        {"the output's folder does not exist", small, dir_.File("missing/out.csv"),
         "failed " + small + ": Cannot create " + dir_.File("missing/out.csv") +
             ": no such folder.\n",
         kNotCreated},
        {"the data file disappeared after it was chosen", gone, dir_.File("b.csv"),
         "failed " + gone + notFound + gone + ".\n", kNotCreated},
        {"the data file was chosen through a link to a moved file", dir_.File("link.csv"),
         dir_.File("c.csv"),
         "failed " + dir_.File("link.csv") + notFound + dir_.File("link.csv") + ".\n", kNotCreated},
        // Nothing is kept of a run that failed; --keep-partial keeps it (below).
        {"a stored number of 4,000 digits", stored, dir_.File("d.csv"),
         "failed " + stored + " at line 10: Floating point overflow.\n", kNotCreated},
        {"a Lead of 5,000 digits", lead, dir_.File("e.csv"),
         "failed " + lead + " at line 10: Floating point overflow.\n", kNotCreated},
    };
    for (const auto& c : cases) {
        FileState before = FileState::Of(c.input);
        ProgramRun run = RunRepair({c.input, "-o", c.output, "--force"});
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.err, c.message) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_TRUE(FileState::Of(c.input) == before) << c.name << ": the data file changed";
        if (c.written == kNotCreated) {
            EXPECT_FALSE(std::ifstream(c.output).good()) << c.name << ": created anyway";
        } else if (c.output != "/dev/full") {
            EXPECT_EQ(ReadBytes(c.output), c.written) << c.name;
        }
    }
    // Asked for, the rows before the error are kept under the chosen name.
    for (const std::string& input : {stored, lead}) {
        ProgramRun run =
            RunRepair({input, "-o", dir_.File("kept.csv"), "--force", "--keep-partial"});
        EXPECT_EQ(run.status, 1) << input;
        EXPECT_EQ(ReadBytes(dir_.File("kept.csv")), kept) << input;
    }
}

struct CompletedCase {
    std::string name;
    std::string input;
    std::string repaired;
    int status;
    std::string suspect;  // why the copy is suspect
    std::string damage;   // what the run says of it
};

// Each is repaired whole, as it is, with what it is told: none is a data file with rows, and
// one is no text at all, repaired all the same as asked.
TEST_F(TolvexRepairFaults, HostileFilesAreRepairedWithoutError) {
    const std::size_t size = 3 * 1024 * 1024 + 17;
    std::string endless = "T\r\ni\r\nc1\r\nc2\r\nc3\r\n";
    std::string endlessRepaired =
        "Repaired T\r\ni   , , , , , , 0, , , , , 0.00, \r\nc1\r\nc2\r\nc3\r\n";
    const std::string zeroRowTail =
        ", 0.0, 0.0, 0.0000, 0.0000, 0.0000, 0.0000, 0.000, 0.000, 0000000000.000, "
        "0000000000.000,  0.0,  0.0, 0.0000, 0.0000, 0.0000, 0.0000, 0.000, 0.000, "
        "0000000000.000, 0000000000.000,   00.0,   00.0\r\n";
    for (int n = 1; n <= 50'000; ++n) {
        endless += std::to_string(n) + ", 12.5, 3\r\n";
        endlessRepaired += std::to_string(n) + zeroRowTail;
    }
    const std::string noRow = "the copy holds no data row of the file";
    const std::string oneLine =
        "the file has only 1 line, fewer than its header needs: the copy holds no data row of it";
    const CompletedCase cases[] = {
        {"only 0x1A", std::string(size, '\x1A'), kRepairedEmpty, 4, noRow, oneLine},
        {"only CR", std::string(size, '\r'), kRepairedEmpty, 4, noRow, oneLine},
        {"only NUL", std::string(size, '\0'),
         "Repaired " + std::string(size, '\0') + kRepairedEmpty.substr(9), 4, noRow,
         oneLine + "; 3,145,745 NUL bytes at offset 0 (line 1); a lost cluster (line 1): the rows "
                   "that stood there are lost, and its line joins what is left of the rows "
                   "around it"},
        {"a numbered section that never ends", endless,
         endlessRepaired + "\r\n\r\n" + kZeroDataRow + "\r\n", 4, noRow,
         "no empty line ends the numbered section: it runs from line 6 to the end of the file "
         "(line 50,005), and the copy holds every row of it as a numbered zero row"},
        {"a Lead of 4,000 digits", kHeader + std::string(4000, '1') + ".5, 1, 2, 3, 4, 5, 6, 7, 8",
         kRepairedHeader +
             "1.11111111111111111E3999, 5.000, 2.0000, 3.0000, 15.0, 1.000, 6.0000, 7.0000, 7.0, "
             "0.00, 0.00, F, F\r\n",
         4, "most data rows (1 of 1) have fields missing or not numbers, read as 0",
         "1 row with fields missing or not numbers, read as 0 (line 9); the last row (line 9) has "
         "no line end and is cut short: the file may still be being written, or was cut"},
    };
    for (const auto& c : cases) {
        std::string data = DataFile("in.csv", c.input);
        FileState before = FileState::Of(data);
        const std::string out = dir_.File("out.csv");
        ProgramRun run = RunRepair({data, "-o", out, "--force", "--repair-anyway"});
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        EXPECT_EQ(run.err, "suspect " + data + " -> " + out + ": " + c.suspect + "\n" + data +
                               ": " + c.damage + "\n")
            << c.name;
        EXPECT_TRUE(ReadBytes(out) == c.repaired) << c.name;
        EXPECT_TRUE(FileState::Of(data) == before) << c.name << ": the data file changed";
    }
}

// The program's peak memory, whatever its lines: the target is a few megabytes. The sanitizers'
// allocator pads every block and keeps freed ones for a while, so it is given more room, and
// no limit on its data (it maps terabytes for its own use).
#if defined(__SANITIZE_ADDRESS__)
constexpr long kAllowedPeakKilobytes = 128 * 1024;
constexpr std::uint64_t kDataLimit = 0;
#else
constexpr long kAllowedPeakKilobytes = 32 * 1024;
// The data the program may map: holding a long line whole would take more, while its threads'
// stacks (8 MB each) and buffers fit.
constexpr std::uint64_t kDataLimit = 96 << 20;
#endif

TEST_F(TolvexRepairFaults, ALineOfAHundredMegabytesTakesAFewMegabytes) {
    const std::size_t size = 100 * 1024 * 1024;
    struct LongLineCase {
        std::string name;
        std::string prefix;
        char fill;
        std::string suffix;
        int status;
        std::string message;  // the whole of standard error
    };
    const std::string data = dir_.File("long.csv");
    const std::string suspect = "suspect " + data + " -> " + dir_.File("long.out") +
                                ": the copy holds no data row of the file\n";
    const LongLineCase cases[] = {
        {"a title line", "", 'x', "\r\ni\r\n", 4,
         suspect + data +
             ": the file has only 2 lines, fewer than its header needs: the copy holds no data "
             "row of it\n"},
        {"an info field of NULs", "T\r\na b c d, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, ", '\0',
         "z\r\n", 4,
         suspect + data +
             ": the file has only 2 lines, fewer than its header needs: the copy holds no data "
             "row of it; 104,857,600 NUL bytes at offset 47 (line 2); a lost cluster (line 2): "
             "the rows that stood there are lost, and its line joins what is left of the rows "
             "around it\n"},
        {"a data row of one long number", kHeader + "0000001.000, ", '7', "", 1,
         "failed " + data + " at line 9: Floating point overflow.\n"},
        {"a zero-filled tail", kHeader + kGoodRow + "\r\n", '\0', "", 0,
         data +
             ": 1 of 2 data rows replaced by zero rows (line 10); 104,857,600 NUL bytes at "
             "offset " +
             std::to_string(kHeader.size() + kGoodRow.size() + 2) +
             " (line 10); a lost cluster (line 10): the rows that stood there are "
             "lost, and its line joins what is left of the rows around it\n"},
    };
    for (const auto& c : cases) {
        WriteLongLine(data, c.prefix, size, c.fill, c.suffix);
        FileState before = FileState::Of(data);
        ProgramRun run = RunRepair({data, "-o", dir_.File("long.out"), "--force"}, kDataLimit);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        EXPECT_EQ(run.err, c.message) << c.name;
        EXPECT_LE(run.peakKilobytes, kAllowedPeakKilobytes) << c.name;
        EXPECT_TRUE(FileState::Of(data) == before) << c.name << ": the data file changed";
        std::remove(data.c_str());
        std::remove(dir_.File("long.out").c_str());
        std::printf("%s: peak memory %ld KB for a %zu MB line\n", c.name.c_str(), run.peakKilobytes,
                    size >> 20);
    }
}

}  // namespace
}  // namespace tolvex
