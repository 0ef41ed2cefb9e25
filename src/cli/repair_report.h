#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/errors.h"
#include "name_set.h"
#include "platform/files.h"

namespace tolvex::cli {

// The report of a batch (--report PATH): one CSV file (RFC 4180, CR LF line ends) with the
// header "file,line,what,detail" and one record per thing a repair could not keep, the files
// in the order they were given and each file's records in the order of its lines. It is
// written the way a repaired copy is: whole under its name, or not at all.
//
// A report survives the runs that retry a batch. An earlier report at PATH is updated, never
// refused: its records of the files this run is given are left out, since this run gives them
// again, and those of every other file are kept, ahead of this run's. So a run that repairs a
// list in several goes (xargs, a retried task of a job array) ends with one report of them all.
// A run ended by SIGINT, SIGTERM or SIGHUP puts in place the records of every file done so far
// before it ends (CloseEarly).
//
// Files are repaired several at a time, so a file's records are held back until every file
// before it is done; the first file not yet done writes straight through, so that one file at
// a time holds nothing back. What the files hold back is bounded (kHeldBytes in all): a file
// whose record would pass the bound waits, its repair paused, until the files before it are
// done. And a file starts only while the one kFilesAhead before it is done, so that a slow file
// does not leave the report counting thousands after it.
class RepairReport {
  public:
    static constexpr std::size_t kHeldBytes = 4 << 20;
    static constexpr std::size_t kFilesAhead = 4096;

    // Prepares the report at `path`, the records of the earlier report there (if any) that are
    // not about a file of `given` first. Throws CannotCreate, or IoFailure when the earlier
    // report cannot be read.
    RepairReport(const std::string& path, const NameSet& given);

    // Numbers the next file, in the order given; waits while kFilesAhead files before it are
    // not yet done. Every file numbered must be told done.
    std::size_t StartFile();
    // A record of file number `file`, named `name` as given: `what` is the record's kind.
    void Add(std::size_t file, const std::string& name, std::int64_t line, std::string_view what,
             std::string_view detail);
    // File number `file` has no more records. Without `keep` its records are left out: a file
    // cut short, whose copy never appeared.
    void FileDone(std::size_t file, bool keep = true);
    // Puts the report in place once every file is done; throws IoFailure when writing it failed
    // at any point, or CannotCreate when a file appeared at its name meanwhile.
    void Close();
    // Puts the report in place with the records of the files done so far, those of the files
    // still running left out, for a run that is ending by a signal. Every call after it does
    // nothing. False when the report could not be written.
    bool CloseEarly() noexcept;

  private:
    struct Waiting {
        bool done = false;
        bool keep = true;
        std::vector<std::string> held;
        std::size_t bytes = 0;
    };
    void CopyEarlierReport(const std::string& path, const NameSet& given);
    void Write(const std::string& record);
    void Flush();
    void MoveHead();
    Waiting& At(std::size_t file) { return waiting_[file - head_]; }

    std::mutex mutex_;
    std::condition_variable headMoved_;
    platform::OutputFile file_;
    std::string buffer_;
    std::uint64_t written_ = 0;    // bytes handed on: written out, or in the buffer
    std::uint64_t headStart_ = 0;  // where the first file not yet done began its records
    std::size_t head_ = 0;         // the first file not yet done
    std::deque<Waiting> waiting_;  // from the head on, every file numbered
    std::size_t heldBytes_ = 0;
    bool closed_ = false;
    std::optional<IoFailure> failure_;  // the first failure, for Close
};

// The header, the report's first line: what tells an earlier report from any other file.
inline constexpr const char* kReportHeader = "file,line,what,detail";

// Why no report may be written at `path`, said before anything is written; empty when it may:
// a new file, an earlier report (which is updated), a device or a pipe (written in place). A
// folder or any other file, a data file above all, is never written over.
std::string ReportProblem(const std::string& path);

// A CSV field as RFC 4180 writes it: in double quotes, its own doubled, when it holds a comma,
// a quote or a line end.
std::string CsvField(std::string_view text);

}  // namespace tolvex::cli
