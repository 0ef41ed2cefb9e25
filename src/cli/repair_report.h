#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/errors.h"
#include "engine/text_writer.h"

namespace tolvex::cli {

// The report of a batch (--report PATH): one CSV file (RFC 4180, CR LF line ends) with the
// header "file,line,what,detail" and one record per thing a repair could not keep, the files
// in the order they were given and each file's records in the order of its lines. It is
// written the way a repaired copy is: whole under its name, or not at all.
//
// Files are repaired several at a time, so a file's records are held back until every file
// before it is done; the first file not yet done writes straight through, so that one file at
// a time holds nothing back. What a file may hold back is bounded (kHeldBytes): a file that
// reaches the bound waits, its repair paused, until the files before it are done.
//
// The report is a file of this program's: it never replaces a file without --force, and even
// then only an earlier report (ReportProblem says so before anything is written).
class RepairReport {
  public:
    static constexpr std::size_t kHeldBytes = 1 << 20;

    // Prepares the report at `path` for `files` files, replacing an earlier one only with
    // `replace`; throws CannotCreate.
    RepairReport(const std::string& path, std::size_t files, bool replace);

    // A record of file number `file`, named `name` as on the command line: `what` is
    // "zero-row" or "end-mark".
    void Add(std::size_t file, const std::string& name, std::int64_t line, std::string_view what,
             std::string_view detail);
    // File number `file` has no more records.
    void FileDone(std::size_t file);
    // Puts the report in place; throws IoFailure when writing it failed at any point.
    void Close();

  private:
    void WriteLocked(const std::string& record);

    std::mutex mutex_;
    std::condition_variable headMoved_;
    TextWriter writer_;
    std::size_t head_ = 0;  // the first file not yet done
    std::vector<std::vector<std::string>> held_;
    std::vector<std::size_t> heldBytes_;
    std::vector<bool> done_;
    std::optional<std::string> failure_;  // the first failure's message, for Close
    int failureCode_ = 0;
    FileOperation failureOperation_ = FileOperation::Write;
};

// The header, the report's first line: what tells an earlier report from any other file.
inline constexpr const char* kReportHeader = "file,line,what,detail";

// Why no report may be written at `path`, said before anything is written; empty when it may.
// An existing file is replaced only with `force`, and then only an earlier report: one whose
// first line is the header. A device or a pipe is written in place, and replaces nothing.
std::string ReportProblem(const std::string& path, bool force);

// A CSV field as RFC 4180 writes it: in double quotes, its own doubled, when it holds a comma,
// a quote or a line end.
std::string CsvField(std::string_view text);

}  // namespace tolvex::cli
