#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex {

// What one file's repair replaced or left unread: the rows of the wrong shape that became zero
// rows, and where an end mark stopped the data rows.
struct Damage {
    static constexpr std::size_t kLinesNamed = 10;

    std::int64_t rows = 0;                      // data rows read
    std::int64_t replaced = 0;                  // of them, replaced by zero rows
    std::vector<std::int64_t> firstLines;       // the lines of the first kLinesNamed replaced
    std::optional<std::int64_t> markLine;       // the line that begins with the end mark
    std::optional<std::uint64_t> bytesNotRead;  // behind the end mark, when the size is known
    bool emptyFile = false;  // the data file had no byte: the copy holds only the filler row

    void RowReplaced(std::int64_t line);
    bool Any() const { return replaced > 0 || markLine.has_value() || emptyFile; }
};

// What a run replaced or left unread, in words: "2 of 36 data rows replaced by zero rows (lines
// 45, 98); stopped at line 120 (0x1A at the start of a row); 39,882,112 bytes not read", or
// for an empty data file "The data file is empty: its copy holds only the filler row".
std::string DamageText(const Damage& damage);
// The same behind the file's name, as the command line says it after the file's result line:
// "Day1.csv: 2 of 36 data rows...", "Day1.csv is empty: its copy holds only the filler row".
std::string DamageSummary(const std::string& name, const Damage& damage);

// What an empty data file's copy holds, after "is empty: ".
inline constexpr const char* kEmptyFileDetail = "its copy holds only the filler row";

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
