/*
 * Carries one repair from an open reader to a finished or discarded copy. A session starts with
 * its reader alone; CreateCopy or CopyToStandardOutput then supplies the writer, and Run hands
 * both to RepairFile. Run and TakeCopy use the writer without checking that there is one, so one
 * of those two calls has to come first. What the run reports passes through a Tally into damage_,
 * which stays readable after Run has returned or thrown.
 */
#include "repair_session.h"

#include <algorithm>
#include <utility>

#include "errors.h"

namespace tolvex {
namespace {

void CloseQuietly(TextReader& reader) noexcept {
    try {
        reader.Close();
    } catch (...) {
        // The run's own outcome or error is what the user must hear about.
    }
}

}  // namespace

// Keeps the run's tally of damage while it tells the caller's progress everything, unchanged.
class RepairSession::Tally : public RepairProgress {
  public:
    Tally(RepairProgress& told, Damage& damage) : told_(told), damage_(damage) {}

    void RunStarted() override { told_.RunStarted(); }
    void RowsStarted() override { told_.RowsStarted(); }
    // The count is stored, not added, so it has to be the running total of rows.
    void RowRead(std::int64_t count) override {
        damage_.rows = count;
        told_.RowRead(count);
    }
    void Committing() override { told_.Committing(); }
    void RunFinished() override { told_.RunFinished(); }
    void RowReplaced(std::int64_t line, std::string_view row) override {
        damage_.RowReplaced(line);
        told_.RowReplaced(line, row);
    }
    void StoppedAtEndMark(std::int64_t line, std::optional<std::uint64_t> bytesNotRead) override {
        damage_.markLine = line;
        damage_.bytesNotRead = bytesNotRead;
        told_.StoppedAtEndMark(line, bytesNotRead);
    }
    void DataFileEmpty() override {
        damage_.emptyFile = true;
        told_.DataFileEmpty();
    }

  private:
    RepairProgress& told_;
    Damage& damage_;
};

RepairSession::RepairSession(TextReader reader) : reader_(std::move(reader)) {}

RepairSession RepairSession::OpenDataFile(const std::string& path) {
    return RepairSession(TextReader::Open(path));
}

RepairSession RepairSession::OpenStandardInput() {
    return RepairSession(TextReader(platform::InputFile::StandardInput()));
}

void RepairSession::CreateCopy(const std::string& path, ExistingOutput existing) {
    writer_.emplace(platform::OutputFile::Create(path, existing, &reader_.File()));
}

void RepairSession::CopyToStandardOutput() {
    writer_.emplace(platform::OutputFile::StandardOutput(&reader_.File()));
}

std::optional<std::uint64_t> RepairSession::DataFileSize() const {
    return reader_.File().Size();
}

std::string RepairSession::CopyPath() const {
    return writer_ ? writer_->File().Path() : std::string();
}

std::optional<std::int64_t> RepairSession::KeptThroughLine() const noexcept {
    if (!writer_ || writer_->LinesKept() == 0) {
        return std::nullopt;
    }
    return std::min(writer_->LinesKept(), reader_.LineNumber());
}

platform::OutputFile RepairSession::TakeCopy() {
    return writer_->Finish();
}

int RepairSession::FolderNotSynced() const noexcept {
    return writer_ ? writer_->File().FolderNotSynced() : 0;
}

RepairOutcome RepairSession::Run(RepairProgress& progress, AfterError afterError,
                                 const RunOptions& options) {
    damage_ = Damage{};
    Tally tally(progress, damage_);
    RepairOutcome outcome;
    try {
        outcome = RepairFile(reader_, *writer_, tally, options);
    } catch (const RunCancelled&) {
        // Cancellation needs its own handler ahead of the catch-all, which would keep the rows
        // written if afterError asked for it.
        writer_->CloseAfterError(false);
        CloseQuietly(reader_);
        throw;
    } catch (...) {
        // A run that failed before anything reached the copy (its first read, its first write)
        // leaves no copy, whatever was asked: the writer keeps no empty one.
        writer_->CloseAfterError(afterError == AfterError::KeepRowsWritten);
        // An exception escaping from here would replace the one being handled, and the rethrow
        // below would not be reached.
        CloseQuietly(reader_);
        throw;
    }
    // An outcome other than Completed arrives as a value, not an exception, so neither handler has
    // dropped the copy.
    if (outcome != RepairOutcome::Completed) {
        writer_->CloseAfterError(false);
        CloseQuietly(reader_);
    }
    return outcome;
}

}  // namespace tolvex
