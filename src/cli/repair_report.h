#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_writer.h"

namespace tolvex::cli {

// The report of a batch (--report PATH): one CSV file (RFC 4180, CR LF line ends) with the
// header "file,line,what,detail" and one record per thing a repair could not keep, the files
// in the order they were given and each file's records in the order of its lines. It is
// written the way a repaired copy is: whole under its name, or not at all.
//
// Files are repaired several at a time, so a file's records are held back until every file
// before it is done; the first file not yet done writes straight through, so that one file at
// a time holds nothing back.
class RepairReport {
  public:
    // Prepares the report at `path` for `files` files; throws CannotCreate.
    RepairReport(const std::string& path, std::size_t files);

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
    TextWriter writer_;
    std::size_t head_ = 0;  // the first file not yet done
    std::vector<std::vector<std::string>> held_;
    std::vector<bool> done_;
    std::optional<std::string> failure_;  // the first failure's message, for Close
    int failureCode_ = 0;
    FileOperation failureOperation_ = FileOperation::Write;
};

// A CSV field as RFC 4180 writes it: in double quotes, its own doubled, when it holds a comma,
// a quote or a line end.
std::string CsvField(std::string_view text);

}  // namespace tolvex::cli
