#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Telling, from a file's first bytes and before anything is written, that it is plainly not a
// data file: text of another encoding or layout (UTF-16, CR-only line ends, fields separated by
// semicolons or tabs), bytes that are not text, or text without a single row of numbers. Only
// what no data file could be is refused: a damaged data file (cut short, with NUL clusters,
// garbled rows, a lost header) still has rows of comma-separated numbers, and is repaired.

namespace tolvex {

// How much of a file's start is looked at.
inline constexpr std::size_t kHeadBytes = 64 * 1024;

// Why a file is not a data file.
struct NotADataFile {
    // The reason as a sentence's end: "it is UTF-16 text", "its lines end with CR only".
    std::string reason;
    // What the file is, after its name, with what to do where there is something to do:
    // "is UTF-16 text: save it as CSV (comma delimited)", "is not a data file: its lines end
    // with CR only".
    std::string described;
};

// Why `head`, a file's first bytes (at most kHeadBytes), is plainly not a data file; nothing
// when it may be one.
std::optional<NotADataFile> RecogniseDataFile(std::string_view head);

// "Spreadsheet.csv is UTF-16 text: save it as CSV (comma delimited)".
std::string NotADataFileText(std::string_view name, const NotADataFile& why);

// The title line as the reader gives it (its CRs dropped, its text ended by 0x1A), when `head`
// holds the whole of it: its line end is there, or `whole`.
std::optional<std::string> TitleLineOf(std::string_view head, bool whole);

}  // namespace tolvex
