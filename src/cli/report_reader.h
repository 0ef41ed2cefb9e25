#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/files.h"

namespace tolvex::cli {

// A report of this program's (--report) read back record by record, to update it or to merge
// several. Only a record's first field, the file it is about, is taken apart; the record is
// kept as its text, so that every kind of record, those of a newer program too, passes through
// as it was written.
class ReportReader {
  public:
    // The longest record taken: far beyond any the program writes (a path and 80 bytes of a
    // row, each written as at most four), so that a file that is no report is not held whole.
    static constexpr std::size_t kLongestRecord = 1 << 20;

    struct Record {
        std::string file;          // the first field, unquoted
        std::string text;          // the record as written, without its line end
        std::uint64_t offset = 0;  // where it begins in the report
        std::uint64_t size = 0;    // its bytes, with its line end
    };

    // Opens the report at `path` and reads its header; throws IoFailure when it cannot be
    // opened or read.
    explicit ReportReader(const std::string& path);
    ReportReader(ReportReader&&) noexcept;
    ReportReader& operator=(ReportReader&&) noexcept;
    ~ReportReader();

    // Whether the file begins with the report's header line; nothing else is read from one
    // that does not.
    bool IsReport() const { return isReport_; }
    // The next record; false after the last. Throws IoFailure when reading fails, and
    // std::length_error for a record longer than kLongestRecord.
    bool Next(Record& record);
    // The report itself, to read records back at their offsets (InputFile::ReadAt).
    const platform::InputFile& File() const { return file_; }
    const std::string& Path() const { return path_; }

  private:
    bool Byte(char& c);

    std::string path_;
    platform::InputFile file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    std::uint64_t consumed_ = 0;  // bytes of the file taken before the buffer's start
    bool isReport_ = false;
};

// Writes `text` as one record of a report: the text and its line end.
std::string ReportLine(const std::string& text);

}  // namespace tolvex::cli
