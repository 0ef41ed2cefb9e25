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

int RepairSession::FolderNotSynced() const noexcept {
    return writer_ ? writer_->File().FolderNotSynced() : 0;
}

RepairOutcome RepairSession::Run(RepairProgress& progress, AfterError afterError,
                                 const RunOptions& options) {
    RepairOutcome outcome;
    try {
        outcome = RepairFile(reader_, *writer_, progress, options);
    } catch (const RunCancelled&) {
        writer_->CloseAfterError(false);
        CloseQuietly(reader_);
        throw;
    } catch (...) {
        // A run that failed before anything reached the copy (its first read, its first write)
        // leaves no copy, whatever was asked: the writer keeps no empty one.
        writer_->CloseAfterError(afterError == AfterError::KeepRowsWritten);
        CloseQuietly(reader_);
        throw;
    }
    if (outcome != RepairOutcome::Completed) {
        writer_->CloseAfterError(false);
        CloseQuietly(reader_);
    }
    return outcome;
}

}  // namespace tolvex
