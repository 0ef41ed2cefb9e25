#include "engine/repair_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/damage.h"
#include "engine/errors.h"
#include "engine/info_line.h"
#include "engine/recognition.h"
#include "engine/zero_rows.h"
#include "injected_faults.h"
#include "reference_repair.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Records every notification as a word, RowRead with its count.
class RecordingProgress : public RepairProgress {
  public:
    void RunStarted() override { events.push_back("RunStarted"); }
    void RowsStarted() override { events.push_back("RowsStarted"); }
    void RowRead(std::int64_t count) override {
        events.push_back("RowRead " + std::to_string(count));
    }
    void Committing() override { events.push_back("Committing"); }
    void RunFinished() override { events.push_back("RunFinished"); }
    void RowReplaced(std::int64_t line, std::string_view row) override {
        damage.push_back("zero-row " + std::to_string(line) + " " + ReplacedRowDetail(row));
        replacedRows.emplace_back(row);
    }
    void StoppedAtEndMark(std::int64_t line, std::optional<std::uint64_t> bytesNotRead) override {
        damage.push_back("end-mark " + std::to_string(line) + " " +
                         (bytesNotRead ? std::to_string(*bytesNotRead) : "?"));
    }
    void Found(const Finding& finding) override {
        findings.push_back(std::string(DamageKindName(finding.kind)) + " " +
                           std::to_string(finding.line) + " " + FindingDetail(finding));
    }
    std::vector<std::string> events;
    std::vector<std::string> findings;      // every other damage told, with its report's detail
    std::vector<std::string> damage;        // what the run replaced or left unread
    std::vector<std::string> replacedRows;  // their texts, whole
};

struct RunResult {
    RepairOutcome outcome;
    std::string output;
    std::vector<std::string> events;
    std::vector<std::string> damage;
    std::vector<std::string> replacedRows;
    std::vector<std::string> findings;
};

// A way of reading the data file; every way must give the same run. The usual window takes
// every line of these files whole; the smallest sends nearly every line down the paths of long
// ones, in pieces. The data rows may be cut into pieces repaired on several threads, and only
// checked, not printed, as a check does.
struct ReadWay {
    std::string name;
    std::size_t window = TextReader::kLineWindow;
    unsigned threads = 1;
    std::uint64_t pieceBytes = 0;
    bool checkOnly = false;
    RunOptions Options() const {
        RunOptions options;
        options.threads = threads;
        options.pieceBytes = pieceBytes;
        options.checkOnly = checkOnly;
        return options;
    }
};

const ReadWay kUsualWay{"the usual window"};
// Larger than any line of these tests: every line whole, the reference.
const ReadWay kWholeLines{"whole lines", std::size_t{1} << 24};
const ReadWay kWays[] = {
    kUsualWay,
    {"the smallest window", TextReader::kSmallestWindow},
    {"a window of 37 bytes", 37},
    {"pieces of 50 bytes on two threads", TextReader::kLineWindow, 2, 50},
    {"pieces of 999 bytes on three threads through the smallest window",
     TextReader::kSmallestWindow, 3, 999},
    {"checked, not printed", TextReader::kLineWindow, 1, 0, true},
    {"checked in pieces of 50 bytes on two threads", TextReader::kLineWindow, 2, 50, true},
};

RunResult RunOn(const std::string& input, const ReadWay& way = kUsualWay) {
    TempDir dir;
    WriteBytes(dir.File("in.csv"), input);
    TextReader reader(platform::InputFile::Open(dir.File("in.csv")), way.window);
    TextWriter writer(platform::OutputFile::Create(dir.File("out.csv"),
                                                   platform::ExistingFile::Replace, nullptr));
    RecordingProgress progress;
    RepairOutcome outcome = RepairOutcome::Completed;
    try {
        outcome = RepairFile(reader, writer, progress, way.Options());
    } catch (const std::exception& error) {
        // The rows before the error are kept, to be compared too.
        progress.events.push_back(std::string("error: ") + error.what() + " at line " +
                                  std::to_string(reader.LineNumber()));
        writer.CloseAfterError(true);
        reader.Close();
        // A run that failed before writing anything leaves no copy.
        const std::string kept = std::filesystem::exists(dir.File("out.csv"))
                                     ? ReadBytes(dir.File("out.csv"))
                                     : std::string();
        return {outcome,          kept, progress.events, progress.damage, progress.replacedRows,
                progress.findings};
    }
    if (outcome != RepairOutcome::Completed) {
        EXPECT_TRUE(reader.IsOpen());
        EXPECT_TRUE(writer.IsOpen());
        writer.Close();
    } else {
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_FALSE(writer.IsOpen());
    }
    return {outcome,         ReadBytes(dir.File("out.csv")), progress.events,
            progress.damage, progress.replacedRows,          progress.findings};
}

// A run read another way, against the run that reads every line whole: the same outcome, bytes
// and notifications, but that a replaced row longer than the window is told by its front. In
// pieces, or checked, it finds the same damage as in one pass through the same window (a row
// longer than the window is not looked at for its fields, and is shown by its front); checked,
// it writes no row.
void ExpectTheSameRun(const std::string& input, const ReadWay& way, const std::string& name) {
    const RunResult usual = RunOn(input, kWholeLines);
    const RunResult other = RunOn(input, way);
    EXPECT_EQ(other.outcome, usual.outcome) << name << ", " << way.name;
    EXPECT_EQ(other.events, usual.events) << name << ", " << way.name;
    if (way.window == TextReader::kLineWindow && (way.threads > 1 || way.checkOnly)) {
        EXPECT_EQ(other.findings, RunOn(input, kUsualWay).findings) << name << ", " << way.name;
    }
    if (usual.outcome != RepairOutcome::Completed) {
        return;  // a refused title longer than the window was written in part
    }
    EXPECT_TRUE(other.output == usual.output || way.checkOnly) << name << ", " << way.name;
    ASSERT_EQ(other.replacedRows.size(), usual.replacedRows.size()) << name << ", " << way.name;
    for (std::size_t i = 0; i < usual.replacedRows.size(); ++i) {
        const std::string& whole = usual.replacedRows[i];
        const std::string& told = other.replacedRows[i];
        EXPECT_EQ(told, whole.substr(0, told.size())) << name << ", " << way.name;
        EXPECT_GE(told.size(), std::min(whole.size(), way.window)) << name << ", " << way.name;
        const std::string line = usual.damage[i].substr(0, usual.damage[i].find(' ', 9));
        EXPECT_TRUE(other.damage[i].starts_with(line)) << name << ", " << way.name;
    }
}

const std::string kZeroRow7 =
    "7, 0.0, 0.0, 0.0000, 0.0000, 0.0000, 0.0000, 0.000, 0.000, 0000000000.000, "
    "0000000000.000,  0.0,  0.0, 0.0000, 0.0000, 0.0000, 0.0000, 0.000, 0.000, "
    "0000000000.000, 0000000000.000,   00.0,   00.0";
const std::string kZeroDataRow =
    " 0.0000, 0.000, 0.0000, 0.0000, 0.0, 0.000, 0.0000, 0.0000, 0.0, 0.00, 0.00, F, F";
const std::string kEmptyInfo = "   , , , , , , 0, , , , , 0.00, ";

std::string ZeroRow(int n) {
    std::string row;
    AppendZeroRow(row, n);
    return row;
}

// The header groups of a small file, before its data rows.
const std::string kHeader =
    "Title 3\r\np, q r s, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, rest, more\r\nc1\r\nc2\r\nc3\r\n"
    "7, 12.5, 3\r\n  4, 1\r\nTotal, 5\r\n\r\nheading\r\n";
const std::string kRepairedHeader =
    "Repaired Title 3\r\np q r s, 1, 2, 3, 4, 5, 0, 7, 8, 9, 10, 0.00, rest, more\r\nc1\r\nc2\r\n"
    "c3\r\n" +
    kZeroRow7 + "\r\n" + ZeroRow(4) + "\r\n" + ZeroRow(0) + "\r\n\r\nheading\r\n";
const std::string kGoodRow = "0000012.500, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, T, F";
const std::string kGoodRepaired =
    "12.5000, 5.000, 2.0000, 3.0000, 15.0, 1.000, 6.0000, 7.0000, 7.0, 9.00, 10.00, T, F";
const std::string kBadRepaired =
    "12.5000, 0.000, 0.0000, 0.0000, 0.0, 0.000, 0.0000, 0.0000, 0.0, 0.00, 0.00, F, F";

struct InfoCase {
    std::string line;
    std::string rewritten;
};

TEST(RewriteInfoLine, KeepsFourTokensAndZeroesFieldsSixAndEleven) {
    const InfoCase cases[] = {
        {"p, q r s, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, rest, more",
         "p q r s, 1, 2, 3, 4, 5, 0, 7, 8, 9, 10, 0.00, rest, more"},
        {"a b c d,x", "a b c d, , , , , , 0, , , , , 0.00, x"},
        {"a b c d, x  ,y", "a b c d, x  , , , , , 0, , , , , 0.00, y"},
        {"a b c d, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, r1,r2 ,  r3",
         "a b c d, 1, 2, 3, 4, 5, 0, 7, 8, 9, 10, 0.00, r1,r2 ,  r3"},
        {"", kEmptyInfo},
        {"a b c d", "a b c d, , , , , , 0, , , , , 0.00, "},
        {"a b c dXx, 1", "a b c dXx, , , , , , 0, , , , , 0.00, 1"},  // the removed byte
        {"a b c d, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,\t tail \t",
         "a b c d, 1, 2, 3, 4, 5, 0, 7, 8, 9, 10, 0.00, tail"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RewriteInfoLine(c.line), c.rewritten) << "line: " << c.line;
    }
}

struct FileCase {
    std::string name;
    std::string input;
    std::string output;
    int rows;
};

TEST(RepairFile, RepairsWholeFilesByteForByte) {
    const FileCase cases[] = {
        {"good and bad rows", kHeader + kGoodRow + "\r\n12.5, 1.0, 2.0\r\n",
         kRepairedHeader + kGoodRepaired + "\r\n" + kBadRepaired + "\r\n", 2},
        {"LF line ends",
         "Title 3\np, q r s, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, rest, more\nc1\n"
         "c2\nc3\n7, 12.5, 3\n  4, 1\nTotal, 5\n\nheading\n" +
             kGoodRow + "\n",
         kRepairedHeader + kGoodRepaired + "\r\n", 1},
        {"last row without a line end", kHeader + kGoodRow,
         kRepairedHeader + kGoodRepaired + "\r\n", 1},
        {"two line ends at the end", kHeader + kGoodRow + "\r\n\r\n",
         kRepairedHeader + kGoodRepaired + "\r\n" + kBadRepaired + "\r\n", 2},
        {"ends with the heading line", kHeader, kRepairedHeader + kZeroDataRow + "\r\n", 1},
        {"0x1A right after the heading", kHeader + "\x1A" + kGoodRow + "\r\n",
         kRepairedHeader + kZeroDataRow + "\r\n", 1},
        {"0x1A inside the data rows", kHeader + kGoodRow + "\r\n\x1Arest\r\n" + kGoodRow,
         kRepairedHeader + kGoodRepaired + "\r\n", 1},
        {"0x1A within a data row",
         kHeader +
             "0000012.500, 1.0, 2.0\x1A"
             "3.0\r\n" +
             kGoodRow,
         kRepairedHeader +
             "12.5000, 0.000, 2.0000, 0.0000, 0.0, 1.000, 0.0000, 0.0000, 0.0, 0.00, 0.00, F, F"
             "\r\n" +
             kGoodRepaired + "\r\n",
         2},
        {"0x1A line before the data rows reads as empty",
         "T\r\ni\r\n\x1A"
         "c1\r\nc2\r\nc3\r\n\r\nheading\r\n" +
             kGoodRow,
         "Repaired T\r\ni   , , , , , , 0, , , , , 0.00, \r\n\r\nc2\r\nc3\r\n\r\nheading\r\n" +
             kGoodRepaired + "\r\n",
         1},
        {"empty numbered section", "T\r\ni\r\n\r\n\r\n\r\n\r\nhead\r\n",
         "Repaired T\r\n" + std::string("i   , , , , , , 0, , , , , 0.00, ") +
             "\r\n\r\n\r\n\r\n\r\nhead\r\n" + kZeroDataRow + "\r\n",
         1},
        {"a line of blanks is a numbered row", "T\r\ni\r\n\r\n\r\n\r\n  \r\n\r\nhead\r\n",
         "Repaired T\r\ni   , , , , , , 0, , , , , 0.00, \r\n\r\n\r\n\r\n" + ZeroRow(0) +
             "\r\n\r\nhead\r\n" + kZeroDataRow + "\r\n",
         1},
        {"ends inside the numbered section", "T\r\ni\r\nc1\r\nc2\r\nc3\r\n5, 1\r\n",
         "Repaired T\r\ni   , , , , , , 0, , , , , 0.00, \r\nc1\r\nc2\r\nc3\r\n" + ZeroRow(5) +
             "\r\n\r\n\r\n" + kZeroDataRow + "\r\n",
         1},
        {"empty file", "",
         "Repaired \r\n" + kEmptyInfo + "\r\n\r\n\r\n\r\n\r\n\r\n" + kZeroDataRow + "\r\n", 1},
        {"CR alone inside lines",
         "Ti\rtle\r\ni\r\nc1\rx\r\nc2\r\nc3\r\n\r\nhead\r\n" + kGoodRow + "\r",
         "Repaired Title\r\ni   , , , , , , 0, , , , , 0.00, \r\nc1x\r\nc2\r\nc3\r\n\r\nhead\r\n" +
             kGoodRepaired + "\r\n",
         1},
        {"lower-case repaired is not refused", "my repaired data\r\n",
         "Repaired my repaired data\r\n" + kEmptyInfo + "\r\n\r\n\r\n\r\n\r\n\r\n" + kZeroDataRow +
             "\r\n",
         1},
    };
    for (const auto& c : cases) {
        RunResult result = RunOn(c.input);
        EXPECT_EQ(result.outcome, RepairOutcome::Completed) << c.name;
        EXPECT_EQ(result.output, c.output) << c.name;
        std::vector<std::string> events = {"RunStarted", "RowsStarted"};
        for (int i = 1; i <= c.rows; ++i) {
            events.push_back("RowRead " + std::to_string(i));
        }
        events.push_back("Committing");
        events.push_back("RunFinished");
        EXPECT_EQ(result.events, events) << c.name;
        for (const ReadWay& way : kWays) {
            ExpectTheSameRun(c.input, way, c.name);
        }
    }
}

TEST(RepairFile, CarriesLeadIntoRowsOfTheWrongShape) {
    RunResult result = RunOn(kHeader + "garbage\r\n" + kGoodRow + "\r\nshort\r\n,,\r\n");
    EXPECT_EQ(result.output, kRepairedHeader + kZeroDataRow + "\r\n" + kGoodRepaired + "\r\n" +
                                 kBadRepaired + "\r\n" + kBadRepaired + "\r\n");
}

TEST(RepairFile, RefusesTranslatedAndRepairedFilesWritingNothing) {
    const std::pair<std::string, RepairOutcome> cases[] = {
        {"Translated data\r\n" + kGoodRow, RepairOutcome::RefusedTranslated},
        {"Repaired Title\r\n", RepairOutcome::RefusedRepaired},
        {"xRepairedx Translated", RepairOutcome::RefusedTranslated},
        {"Title Repaired", RepairOutcome::RefusedRepaired},
    };
    for (const auto& [input, outcome] : cases) {
        RunResult result = RunOn(input);
        EXPECT_EQ(result.outcome, outcome) << input;
        EXPECT_EQ(result.output, "") << input;
        EXPECT_TRUE(result.events.empty()) << input;
    }
    // A title longer than the window is checked as it is read: a mark anywhere in it, across
    // the pieces' edges too, refuses it, and nothing of the run starts.
    const std::string filler(1000, 'x');
    for (std::size_t at : {std::size_t{0}, std::size_t{13}, std::size_t{15}, std::size_t{999}}) {
        const std::pair<std::string, RepairOutcome> longCases[] = {
            {filler.substr(0, at) + "Translated" + filler, RepairOutcome::RefusedTranslated},
            {filler.substr(0, at) + "Repaired" + filler + "Translated",
             RepairOutcome::RefusedTranslated},
            {filler.substr(0, at) + "Repaired" + filler, RepairOutcome::RefusedRepaired},
            {filler.substr(0, at) + "Repaire" + filler + "d", RepairOutcome::Completed},
        };
        for (const auto& [input, outcome] : longCases) {
            for (const ReadWay& way : kWays) {
                RunResult result = RunOn(input + "\r\n", way);
                EXPECT_EQ(result.outcome, outcome) << at << ", " << way.name;
                EXPECT_EQ(result.events.empty(), outcome != RepairOutcome::Completed);
            }
        }
    }
    EXPECT_EQ(RefusalMessage(RepairOutcome::RefusedTranslated), "Can not repair a translated file");
    EXPECT_EQ(RefusalMessage(RepairOutcome::RefusedRepaired), "Can not repair a repaired file");
}

TEST(RepairFile, RepairsTheBundledSample) {
    const std::string folder = TOLVEX_EXAMPLES "/";
    RunResult result = RunOn(ReadBytes(folder + "Day1.csv"));
    EXPECT_EQ(result.outcome, RepairOutcome::Completed);
    EXPECT_EQ(result.output, ReadBytes(folder + "Day1.repaired.csv"));
}

// Every fixture and every kind of long line, read through windows of every kind: a long title,
// info line, copied line, numbered row, heading and data row, of text, of NULs, of blanks, of
// lone CRs, with the window's edge in a CR LF and at each place in a row.
TEST(RepairFile, ReadsLongLinesInPiecesAsItReadsThemWhole) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* name : {"zero_rows.csv", "mixed_line_ends.csv", "end_mark.csv",
                             "end_of_file_mark.csv", "report_of_two.csv"}) {
        files.emplace_back(name, ReadBytes(std::string(TOLVEX_TEST_DATA "/") + name));
    }
    files.emplace_back("the sample", ReadBytes(TOLVEX_EXAMPLES "/Day1.csv"));
    const std::string nuls(70'000, '\0');
    const std::string crs(70'000, '\r');
    const std::string blanks(70'000, ' ');
    files.emplace_back("a long title", "Title" + nuls + "end\r\n" + kHeader.substr(9));
    files.emplace_back("a long info line", "T\r\na b" + blanks + "c d, 1, 2, 3, 4, 5, 6, 7" + nuls +
                                               ", 8, 9, 10, 11, rest" + blanks + "more" + nuls +
                                               "\r\nc\r\n");
    files.emplace_back("long copied lines and numbered rows",
                       "T\r\ni\r\nc1" + nuls + "\r\nc2" + crs + "x\r\nc3\r\n" + blanks + "12" +
                           nuls + "\r\n" + nuls + "\r\n" + "1" + std::string(70'000, '9') +
                           "\r\n\r\nhead" + crs + "ing\r\n" + kGoodRow);
    files.emplace_back("long data rows", kHeader + kGoodRow + nuls + "\r\n" + nuls + "\r\n" +
                                             kGoodRow + "\r\n" + crs + "\r\n" + "0000002.5" +
                                             std::string(70'000, '7') + ", 1\r\n" + blanks +
                                             "0.5\r\n" + kGoodRow);
    std::string rows;
    for (int i = 0; i < 300; ++i) {
        rows += kGoodRow.substr(0, static_cast<std::size_t>(i) % kGoodRow.size()) +
                (i % 3 == 0 ? "\r\n" : "\n");
    }
    files.emplace_back("rows cut at each place", kHeader + rows);
    for (const auto& [name, bytes] : files) {
        for (const ReadWay& way : kWays) {
            ExpectTheSameRun(bytes, way, name);
        }
    }
}

// A data file with rows of every kind that pieces must agree on: good rows with Leads of their
// own, rows of the wrong shape (so that a piece may begin with zero rows, or hold nothing else,
// and carry Lead from pieces before), rows with fields lost or misread, line ends of LF and CR LF
// (a piece's edge falls between the two), lone CRs and 0x1A inside rows, runs of NULs across
// rows, after a numbered section of any length; with an end mark or an overflowing row where
// asked.
std::string GeneratedFile(std::mt19937& random, bool endMark, bool overflow) {
    std::string file = "Title\r\ninfo, 1, 2\r\nc1\r\nc2\r\nc3\r\n";
    for (std::uint32_t n = random() % 12; n > 0; --n) {
        file += std::to_string(n) + ", " + std::string(random() % 9, '5') + "\r\n";
    }
    file += "\r\nheading\r\n";
    const std::string wrongShapes[] = {"", "x", "12.5, 1.0", ",,", "garbage\x01", "   "};
    const std::uint32_t rows = 1 + random() % 60;
    const std::uint32_t special = random() % rows;
    for (std::uint32_t i = 0; i < rows; ++i) {
        std::string row;
        if (i == special && overflow) {
            row = "0000003.000, 1" + std::string(400, '0') + ", 1, 1";
        } else if (i == special && endMark) {
            row =
                "\x1A"
                "after the end";
        } else if (random() % 3 == 0) {
            row = wrongShapes[random() % std::size(wrongShapes)];
        } else if (random() % 5 == 0) {
            row = "0000" + std::to_string(random() % 1000) + ".5, 1, " +
                  (random() % 2 ? "\"2\", x" : "2, 3, 4") + ", T, tf";
        } else {
            row = "00" + std::to_string(10000 + random() % 90000) + "." +
                  std::to_string(random() % 1000) + kGoodRow.substr(11);
        }
        if (random() % 8 == 0 && !row.empty()) {
            row.insert(random() % row.size(), random() % 2 ? "\r" : "\x1A");
        }
        file += row + (random() % 3 == 0 ? "\n" : "\r\n");
    }
    if (random() % 4 == 0) {
        file.pop_back();  // a last row without its line end, or with a lone CR
    }
    if (random() % 5 == 0) {
        // A lost cluster: NULs over the rows where it fell, their line ends too.
        const std::size_t start = file.find("heading") + 9;
        const std::size_t at = start + random() % (file.size() - start);
        file.replace(at, std::min<std::size_t>(file.size() - at, 1 + random() % 700),
                     std::string(1 + random() % 700, '\0'));
    }
    return file;
}

TEST(RepairFile, RepairsInPiecesAsInOnePass) {
    // Pieces of one byte cut a file at every place, each into a piece of its own; longer ones
    // hold several rows, some only of the wrong shape. Files of a few kilobytes, so that pieces
    // of a byte (thousands per file) are cut from a few of them.
    std::mt19937 random(1400);
    const std::vector<std::uint64_t> everyPlace = {1, 2, 3, 7, 50, 333};
    const std::vector<std::uint64_t> longer = {5, 13, 50, 333};
    for (int n = 0; n < 60; ++n) {
        const std::string file = GeneratedFile(random, n % 3 == 1, n % 3 == 2);
        const std::string name = "file " + std::to_string(n);
        // However damaged, a data file is never taken for something else.
        EXPECT_FALSE(RecogniseDataFile(file.substr(0, kHeadBytes)).has_value()) << name;
        for (std::uint64_t pieceBytes : n < 12 ? everyPlace : longer) {
            const unsigned threads = 2 + static_cast<unsigned>(pieceBytes % 2);
            ExpectTheSameRun(file, {"pieces", TextReader::kLineWindow, threads, pieceBytes}, name);
        }
    }
}

TEST(RepairFile, AnOverflowRowEndsTheRunKeepingWhatWasWritten) {
    TempDir dir;
    std::string big = "0000001.000, 1" + std::string(400, '0') + ", 1, 1, 1, 1, 1, 1, 1";
    WriteBytes(dir.File("in.csv"), kHeader + kGoodRow + "\r\n" + big + "\r\n" + kGoodRow + "\r\n");
    TextReader reader = TextReader::Open(dir.File("in.csv"));
    TextWriter writer(platform::OutputFile::Create(dir.File("out.csv"),
                                                   platform::ExistingFile::Replace, nullptr));
    RecordingProgress progress;
    EXPECT_THROW(RepairFile(reader, writer, progress), FloatingPointOverflow);
    EXPECT_TRUE(reader.IsOpen());
    EXPECT_TRUE(writer.IsOpen());
    writer.CloseAfterError(true);
    EXPECT_EQ(ReadBytes(dir.File("out.csv")), kRepairedHeader + kGoodRepaired + "\r\n");
    EXPECT_EQ(progress.events,
              (std::vector<std::string>{"RunStarted", "RowsStarted", "RowRead 1", "RowRead 2"}));
}

// The run tells which rows it replaced, by the data file's own lines as the reader ends them,
// and where an end mark stopped the data rows; nothing for good rows, for the filler row that
// stands for no rows at all, or for a lone 0x1A that is the file's last byte.
TEST(RepairFile, TellsWhichRowsItReplacedAndWhereAnEndMarkStoppedIt) {
    const struct {
        const char* file;
        std::vector<std::string> damage;
    } cases[] = {
        {"zero_rows.csv",
         {"zero-row 10 12.5, 1.0, 2.0", "zero-row 12 ",
          R"(zero-row 13 garbage\x01text, \xC3\xA9t\xC3\xA9)"}},
        // LF, CR LF and lone CRs, which end no line and are dropped from it.
        {"mixed_line_ends.csv", {"zero-row 9 badrow", "zero-row 11 short"}},
        {"end_mark.csv", {"zero-row 10 0.5, 1", "end-mark 11 5001"}},
        {"end_of_file_mark.csv", {}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        TextReader reader = TextReader::Open(std::string(TOLVEX_TEST_DATA "/") + c.file);
        TextWriter writer(platform::OutputFile::Create(dir.File("out.csv"),
                                                       platform::ExistingFile::Replace, nullptr));
        RecordingProgress progress;
        ASSERT_EQ(RepairFile(reader, writer, progress), RepairOutcome::Completed) << c.file;
        EXPECT_EQ(progress.damage, c.damage) << c.file;
    }
    // Only a heading: one filler row, which stands for no row of the file. Then an end mark
    // right after the heading, with data behind it.
    const std::string behind = kGoodRow + "\r\n";
    const struct {
        std::string bytes;
        std::vector<std::string> damage;
    } edges[] = {
        {kHeader, {}},
        {kHeader + "\x1A" + behind, {"end-mark 11 " + std::to_string(1 + behind.size())}},
    };
    for (const auto& edge : edges) {
        TempDir dir;
        WriteBytes(dir.File("in.csv"), edge.bytes);
        TextReader reader = TextReader::Open(dir.File("in.csv"));
        TextWriter writer(platform::OutputFile::Create(dir.File("out.csv"),
                                                       platform::ExistingFile::Replace, nullptr));
        RecordingProgress progress;
        ASSERT_EQ(RepairFile(reader, writer, progress), RepairOutcome::Completed);
        EXPECT_EQ(progress.damage, edge.damage);
    }
}

TEST(RepairFile, AFullDiskEndsTheRunWithAnIoFailure) {
    TempDir dir;
    std::string rows;
    for (int i = 0; i < 20000; ++i) {
        rows += kGoodRow + "\r\n";
    }
    WriteBytes(dir.File("in.csv"), kHeader + rows);
    TextReader reader = TextReader::Open(dir.File("in.csv"));
    TextWriter writer(platform::OutputFile::Create(dir.File("out.csv"),
                                                   platform::ExistingFile::Replace, nullptr));
    RecordingProgress progress;
    // The disk fills at the second write, halfway through the run.
    testing::FaultSchedule full(platform::SystemCall::Write, 2, {testing::kDiskFull});
    try {
        testing::ScopedFaults faults(full);
        RepairFile(reader, writer, progress);
        FAIL() << "wrote to a full disk";
    } catch (const IoFailure& e) {
        EXPECT_EQ(e.code(), testing::kDiskFull);
    }
    EXPECT_TRUE(reader.IsOpen());
    EXPECT_NE(progress.events.back(), "RunFinished");
}

// Every read of a run in pieces failed in turn, whichever thread makes it: the run ends with
// the failure, having written and told only rows of the whole copy, in order; interrupted and
// short reads change nothing.
// A failure ends the run; an interruption (which Windows never gives) or a short count is
// read past.
const platform::InjectedFault kReadFaults[] = {
    {testing::kDeviceFailure, 0},
#ifndef _WIN32
    {EINTR, 0},
#endif
    {0, 1000},
};

TEST(RepairFile, AFailedReadInAnyPieceEndsTheRunWithTheRowsBeforeIt) {
    std::string rows;
    for (int i = 0; i < 30'000; ++i) {
        rows += (i % 7 == 3 ? "bad" : kGoodRow) + "\r\n";
    }
    const std::string file = kHeader + rows;
    const ReadWay pieces{"pieces", TextReader::kLineWindow, 2, 64 * 1024};
    testing::FaultSchedule counter;
    RunResult complete;
    {
        testing::ScopedFaults counting(counter);
        complete = RunOn(file, pieces);
    }
    ASSERT_EQ(complete.output, RunOn(file).output);
    const int reads = counter.Count(platform::SystemCall::Read);
    ASSERT_GT(reads, 10);
    for (int n = 1; n <= reads; ++n) {
        for (const platform::InjectedFault fault : kReadFaults) {
            testing::FaultSchedule failing(platform::SystemCall::Read, n, fault);
            RunResult result;
            {
                testing::ScopedFaults installed(failing);
                result = RunOn(file, pieces);
            }
            if (fault.error != testing::kDeviceFailure) {
                // Compared as a whole: a copy of 30,000 rows is too long to print.
                EXPECT_TRUE(result.output == complete.output) << "read " << n;
                continue;
            }
            ASSERT_FALSE(result.events.empty());
            EXPECT_TRUE(result.events.back().starts_with("error: ")) << "read " << n;
            EXPECT_TRUE(complete.output.starts_with(result.output)) << "read " << n;
            const std::vector<std::string> told(result.events.begin(), result.events.end() - 1);
            EXPECT_TRUE(std::equal(told.begin(), told.end(), complete.events.begin()))
                << "read " << n;
            EXPECT_TRUE(
                std::equal(result.damage.begin(), result.damage.end(), complete.damage.begin()))
                << "read " << n;
        }
    }
}

// Sets the cancel flag when the run tells a chosen notification: the k-th RowRead, or
// Committing.
class CancellingProgress : public RecordingProgress {
  public:
    CancellingProgress(std::atomic<bool>& cancel, std::int64_t atRow)
        : cancel_(cancel), atRow_(atRow) {}
    void RowRead(std::int64_t count) override {
        RecordingProgress::RowRead(count);
        if (count == atRow_) {
            cancel_ = true;
        }
    }
    void Committing() override {
        RecordingProgress::Committing();
        if (atRow_ == 0) {
            cancel_ = true;
        }
    }

  private:
    std::atomic<bool>& cancel_;
    std::int64_t atRow_;  // 0: at Committing; -1: set before the run
};

// A cancelled run stops before the next row in one pass, before the next chunk in pieces, and
// never tells Committing; once Committing is told, the copy is complete and is put in place.
TEST(RepairFile, ACancelledRunStopsBeforeItsNextRowAndNeverCommits) {
    std::string rows;
    for (int i = 0; i < 20'000; ++i) {
        rows += kGoodRow + "\r\n";
    }
    struct Case {
        const char* name;
        std::int64_t atRow;
        bool stops;
    };
    const Case cases[] = {
        {"before the run", -1, true},          {"at the first row", 1, true},
        {"in the middle", 7'000, true},        {"at the last row", 20'000, true},
        {"at Committing: too late", 0, false},
    };
    for (const ReadWay& way : {kUsualWay, ReadWay{"pieces", TextReader::kLineWindow, 2, 4096}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + way.name);
            TempDir dir;
            WriteBytes(dir.File("in.csv"), kHeader + rows);
            TextReader reader = TextReader::Open(dir.File("in.csv"));
            TextWriter writer(platform::OutputFile::Create(
                dir.File("out.csv"), platform::ExistingFile::Replace, nullptr));
            std::atomic<bool> cancel{c.atRow == -1};
            CancellingProgress progress(cancel, c.atRow);
            RunOptions options = way.Options();
            options.cancel = &cancel;
            if (!c.stops) {
                EXPECT_EQ(RepairFile(reader, writer, progress, options), RepairOutcome::Completed);
                EXPECT_EQ(progress.events.back(), "RunFinished");
                EXPECT_EQ(ReadBytes(dir.File("out.csv")).size(),
                          RunOn(kHeader + rows).output.size());
                continue;
            }
            EXPECT_THROW(RepairFile(reader, writer, progress, options), RunCancelled);
            EXPECT_EQ(std::count(progress.events.begin(), progress.events.end(), "Committing"), 0);
            EXPECT_NE(progress.events.back(), "RunFinished");
            if (c.atRow > 0 && way.threads == 1) {
                EXPECT_EQ(progress.events.back(), "RowRead " + std::to_string(c.atRow));
            }
            EXPECT_TRUE(reader.IsOpen());
            EXPECT_TRUE(writer.IsOpen());
            writer.CloseAfterError(false);
            EXPECT_FALSE(std::filesystem::exists(dir.File("out.csv")));
        }
    }
}

TEST(RepairFile, AFailedReadEndsTheRunWithAnIoFailure) {
    TempDir dir;
    WriteBytes(dir.File("in.csv"), kHeader + kGoodRow + "\r\n");
    TextReader reader = TextReader::Open(dir.File("in.csv"));
    TextWriter writer(platform::OutputFile::Create(dir.File("out.csv"),
                                                   platform::ExistingFile::Replace, nullptr));
    RecordingProgress progress;
    testing::FaultSchedule failing(platform::SystemCall::Read, 1, {testing::kDeviceFailure});
    testing::ScopedFaults faults(failing);
    EXPECT_THROW(RepairFile(reader, writer, progress), IoFailure);
    EXPECT_TRUE(progress.events.empty());
}

}  // namespace
}  // namespace tolvex
