#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "damage.h"
#include "platform/files.h"
#include "repair_progress.h"
#include "repair_run.h"
#include "text_reader.h"
#include "text_writer.h"

namespace tolvex {

using ExistingOutput = platform::ExistingFile;

// What a run that ends with an error leaves under the chosen name: nothing new (the name keeps
// what it had), or the rows written before the error, put in place as a copy of its own.
enum class AfterError { KeepNothing, KeepRowsWritten };

// One repair of a data file into its repaired copy, as every front end runs it: open the data
// file, prepare the copy, run, and put the copy in place only once it is complete and on the
// disk. The data file is never written; the chosen name holds either what it had or a whole
// copy, whatever happens to the run (a refusal, an error, a kill, a power cut); every file the
// session opened is closed when it ends, however it ends.
class RepairSession {
  public:
    // Opens the data file; throws IoFailure when it cannot be opened.
    static RepairSession OpenDataFile(const std::string& path);
    // Reads standard input as the data file.
    static RepairSession OpenStandardInput();

    RepairSession(RepairSession&&) noexcept = default;
    RepairSession& operator=(RepairSession&&) noexcept = default;
    // Closes whatever is still open; a copy that was never completed is discarded.
    ~RepairSession() = default;

    // Prepares the copy that the run puts at `path`: a temporary file in that folder, or the
    // file itself for a device. Throws CannotCreate: the data file under any name, a missing
    // folder, no permission, or an existing file that is to be kept. The data file stays open.
    void CreateCopy(const std::string& path, ExistingOutput existing);
    // The copy goes to standard output as it is made. Throws CannotCreate when standard output
    // is the data file.
    void CopyToStandardOutput();

    // Runs the repair (on `options.threads` threads where the data file allows it) and closes
    // both files. Completed: the copy is in place. Refused: the name keeps what it had (a title
    // too long to hold until it was checked may have been written, to the temporary copy, which
    // is discarded, or in place to a device or standard output). An error (IoFailure,
    // FloatingPointOverflow, or CannotCreate(Exists) when a file appeared at a name that was to
    // be kept) is thrown on after `afterError` has been done; a run that failed before writing
    // anything never leaves a copy. A run stopped through `options.cancel` throws RunCancelled
    // and keeps nothing, whatever `afterError` says: the name keeps what it had.
    RepairOutcome Run(RepairProgress& progress, AfterError afterError,
                      const RunOptions& options = {});

    // After a completed run whose options left the copy to the caller (RunOptions::placeCopy):
    // the copy, written out and not yet in place, to commit (alone or with others).
    platform::OutputFile TakeCopy();

    // The line of the data file the run had reached: the last one read, or the one whose
    // reading failed.
    std::int64_t LineNumber() const noexcept { return reader_.LineNumber(); }
    // Bytes of the data file taken so far, for showing progress.
    std::uint64_t BytesRead() const noexcept { return reader_.BytesConsumed(); }
    // The data file's size, for showing progress; nothing when it has none (a pipe, a device).
    std::optional<std::uint64_t> DataFileSize() const;
    // Where the copy goes, with a symbolic link at the chosen name followed.
    std::string CopyPath() const;
    // After a run that ended with an error and kept the rows written before it: the line of
    // the data file up to which its rows were kept (the copy holds the file's lines up to it,
    // line for line); nothing when no copy was kept.
    std::optional<std::int64_t> KeptThroughLine() const noexcept;
    // After a completed run: the error that kept the copy's folder from being synced, once
    // the copy was in place (it may then not survive a power cut); 0 when it was synced.
    int FolderNotSynced() const noexcept;
    // What the run replaced or left unread, with the data rows it read, as far as it went;
    // every front end reports the same tally.
    const Damage& DamageFound() const noexcept { return damage_; }

  private:
    explicit RepairSession(TextReader reader);

    class Tally;

    TextReader reader_;
    std::optional<TextWriter> writer_;
    Damage damage_;
};

}  // namespace tolvex
