#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "row_faults.h"

namespace tolvex {

// The kinds of damage a run names besides the rows of the wrong shape, the end mark and the
// empty file (which it tells on their own: repair_progress.h). Each is a record's `what` in the
// report (DamageKindName).
enum class DamageKind {
    FewerFields,    // a data row with fewer numbers or flags than a data row: read as 0 and F
    NotANumber,     // text in a data row that is not a number, passed over or read as 0
    Quoted,         // fields in double quotes: their numbers read, their flags read as F
    FlagNotTF,      // a flag that is neither T nor F, read as F
    CutRow,         // the last row has no line end and is shorter than a data row
    NulBytes,       // NUL bytes in a line
    LostCluster,    // a cluster of NUL bytes: the rows that stood there are lost
    ShortHeader,    // the file ends within the five lines of its header
    NoDataSection,  // no empty line ends the numbered section: it runs to the end of the file
    RowsNumbered,   // data rows in the numbered section, made numbered zero rows
    NoHeading,      // the line copied as the heading line is a data row
    NoDataRows,     // nothing follows the heading line: the copy's only data row is the filler
};

// A run of NUL bytes this long or longer is a lost cluster (a disk's unit of allocation is a
// multiple of 512 bytes) rather than a stray byte: it took the line ends of the rows there.
inline constexpr std::uint64_t kLostClusterBytes = 512;

// One damage a run found, as it tells it (RepairProgress::Found).
struct Finding {
    DamageKind kind = DamageKind::FewerFields;
    std::int64_t line = 0;  // of the data file, counting from 1
    // The row or line concerned, valid during the call only (its front, for a long one).
    std::string_view text;
    RowFaults faults;  // the row's kinds: what reading it found
    // NulBytes: where the first NUL of the line is in the file, where the last ends, how many.
    std::uint64_t offset = 0;
    std::uint64_t end = 0;
    std::uint64_t bytes = 0;
    // NoDataSection, RowsNumbered: a line of the section that holds no number (perhaps the
    // empty line meant to end it, written with a spreadsheet's empty columns, or the heading
    // line), or 0.
    std::int64_t hintLine = 0;
    // RowsNumbered: how many, from `line` to `lastLine`.
    std::int64_t rows = 0;
    std::int64_t lastLine = 0;
};

// What one file's repair replaced, left unread or read other than it stands.
struct Damage {
    static constexpr std::size_t kLinesNamed = 10;

    // Rows or lines of one kind: how many, and the first kLinesNamed of them.
    struct Lines {
        std::int64_t count = 0;
        std::vector<std::int64_t> first;
        void Add(std::int64_t line);
    };

    std::int64_t rows = 0;                      // data rows read
    std::int64_t replaced = 0;                  // of them, replaced by zero rows
    std::vector<std::int64_t> firstLines;       // the lines of the first kLinesNamed replaced
    std::optional<std::int64_t> markLine;       // the line that begins with the end mark
    std::optional<std::uint64_t> bytesNotRead;  // behind the end mark, when the size is known
    bool emptyFile = false;  // the data file had no byte: the copy holds only the filler row

    Lines fieldsLost;  // rows with fewer fields than a data row, or text that is not a number
    Lines quoted;
    Lines flagsNotTF;
    Lines nulLines;
    std::uint64_t nulBytes = 0;
    std::uint64_t firstNulOffset = 0;
    Lines lostClusters;                        // the lines holding one
    std::optional<std::int64_t> cutRow;        // the last row's line, cut
    std::optional<std::int64_t> headerEndsAt;  // the file's last line, within its header
    std::optional<std::int64_t> numberedUpTo;  // the numbered section's last line: the file's
    std::int64_t numberedHint = 0;             // a line of it that holds no number
    std::int64_t rowsNumbered = 0;      // rows of the shape of data rows in the numbered section...
    std::int64_t rowsNumberedFrom = 0;  // ...from this line...
    std::int64_t rowsNumberedTo = 0;    // ...to this one
    std::optional<std::int64_t> headingIsRow;  // the heading line's line, a data row
    std::optional<std::int64_t> noRowsAfter;   // the heading line's line, nothing after it

    void RowReplaced(std::int64_t line);
    void Add(const Finding& finding);
    // Data rows that came from the file: none when the data section is empty and its one row
    // the filler.
    std::int64_t RowsOfTheFile() const {
        return emptyFile || headerEndsAt || numberedUpTo || noRowsAfter ? 0 : rows;
    }
    // Something to say after the file's result line (DamageText). Rows with fields read as 0
    // are only listed in the report, unless most rows have them (SuspectReason).
    bool Any() const;
};

// What a run replaced or left unread, in words: "2 of 36 data rows replaced by zero rows (lines
// 45, 98); stopped at line 120 (0x1A at the start of a row); 39,882,112 bytes not read", or
// for an empty data file "The data file is empty: its copy holds only the filler row".
std::string DamageText(const Damage& damage);
// The same, a clause a line, for a window: each clause a sentence of its own.
std::vector<std::string> DamageClauses(const Damage& damage);
// The same behind the file's name, as the command line says it after the file's result line:
// "Day1.csv: 2 of 36 data rows...", "Day1.csv is empty: its copy holds only the filler row".
std::string DamageSummary(const std::string& name, const Damage& damage);

// What an empty data file's copy holds, after "is empty: ".
inline constexpr const char* kEmptyFileDetail = "its copy holds only the filler row";

// How a repaired file's copy stands: whole, with its damage told, or suspect: it cannot hold
// what the user expects of it.
enum class Verdict { Clean, Damaged, Suspect };
Verdict VerdictOf(const Damage& damage);
// "clean", "damaged", "suspect".
std::string_view VerdictWord(Verdict verdict);
// Why a copy is suspect: "the copy holds no data row of the file", "most data rows (35 of 36)
// were replaced by zero rows"...; empty when it is not.
std::string SuspectReason(const Damage& damage);

// A report's `what` for a kind: "fewer-fields", "nul-bytes"...
std::string_view DamageKindName(DamageKind kind);
// A report's detail for a finding: what and where, the row's front where there is one.
std::string FindingDetail(const Finding& finding);

// A report's detail for a replaced row: its first 80 bytes, each byte outside printable ASCII
// written as \xNN.
std::string ReplacedRowDetail(std::string_view row);
// A report's detail for an end mark: "39882112 bytes not read", or "the rest not read".
std::string EndMarkDetail(std::optional<std::uint64_t> bytesNotRead);

// A number as every front end writes it in a sentence (a line, a count, bytes), the window and
// the command line alike: grouped in thousands by commas, "39,882,112". Only the count's
// caption ("%6.0d Points repaired") and the report's fields, which are data, are plain digits.
std::string GroupedThousands(std::uint64_t number);

}  // namespace tolvex
