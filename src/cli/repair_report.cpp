/*
 * Writes the records of files repaired in parallel as if the files had been repaired one after
 * another. Each file takes a number from StartFile, hands in records with Add and ends with
 * FileDone; the head's records go to the buffer and the output, those of later files stay in
 * memory until MoveHead reaches them. One mutex guards this state, and one condition variable
 * wakes both the threads waiting to start a file and those waiting for room. Whichever of Close
 * and CloseEarly comes first settles the report.
 */
#include "repair_report.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/errors.h"
#include "platform/paths.h"
#include "report_reader.h"

namespace tolvex::cli {

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// A failed lookup is not thrown: it gives a status that is no regular file, folder or block
// device, so ReportProblem returns no problem for it.
std::filesystem::file_status StatusOf(const std::string& path) {
    std::error_code error;
    return std::filesystem::status(platform::NativePath(path), error);
}

// Whether the regular file at `path` begins with the report's header line.
bool IsEarlierReport(const std::string& path) {
    try {
        return ReportReader(path).IsReport();
    } catch (const IoFailure&) {
        return false;
    }
}

}  // namespace

std::string ReportProblem(const std::string& path) {
    const std::filesystem::file_status status = StatusOf(path);
    if (!std::filesystem::exists(status)) {
        return {};
    }
    if (std::filesystem::is_directory(status)) {
        return "the report " + path + " is a folder";
    }
    if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_block_file(status)) {
        return {};
    }
    if (!std::filesystem::is_regular_file(status) || !IsEarlierReport(path)) {
        return "the report " + path + " would replace a file that is not a report";
    }
    return {};
}

RepairReport::RepairReport(const std::string& path, const NameSet& given)
    : file_(platform::OutputFile::Create(path,
                                         std::filesystem::is_regular_file(StatusOf(path))
                                             ? platform::ExistingFile::Replace
                                             : platform::ExistingFile::Keep,
                                         nullptr)) {
    buffer_.reserve(kBufferSize);
    Write(kReportHeader);
    if (std::filesystem::is_regular_file(StatusOf(path))) {
        CopyEarlierReport(path, given);
    }
    // The header and the kept earlier records lie before this point, so cutting back the first
    // file leaves them alone.
    headStart_ = written_;
}

// The earlier report's records of the files this run does not give again, as they were.
void RepairReport::CopyEarlierReport(const std::string& path, const NameSet& given) {
    ReportReader earlier(path);
    if (!earlier.IsReport()) {
        return;  // it became something else since it was looked at: it is replaced, not read
    }
    ReportReader::Record record;
    while (earlier.Next(record)) {
        if (!given.Contains(record.file)) {
            Write(record.text);
        }
    }
}

// After the first failure this does nothing; the error waits for Close, so no repair is
// interrupted by it. written_ also counts bytes still in the buffer: 12 + 2 = 14 for a record of
// 12.
void RepairReport::Write(const std::string& record) {
    if (failure_) {
        return;
    }
    buffer_ += record;
    buffer_ += "\r\n";
    written_ += record.size() + 2;
    if (buffer_.size() >= kBufferSize) {
        Flush();
    }
}

void RepairReport::Flush() {
    if (failure_ || buffer_.empty()) {
        return;
    }
    try {
        file_.Write(buffer_.data(), buffer_.size());
    } catch (const IoFailure& failure) {
        failure_ = failure;
    }
    buffer_.clear();
}

std::size_t RepairReport::StartFile() {
    std::unique_lock lock(mutex_);
    headMoved_.wait(lock, [&] { return waiting_.size() < kFilesAhead || closed_; });
    waiting_.emplace_back();
    // With head_ at 10 and two files waiting, the new one makes three and gets 10 + 3 - 1 = 12;
    // At(12) then finds it at index 2.
    return head_ + waiting_.size() - 1;
}

void RepairReport::Add(std::size_t file, const std::string& name, std::int64_t line,
                       std::string_view what, std::string_view detail) {
    std::string record = CsvField(name) + "," + std::to_string(line) + "," + std::string(what) +
                         "," + CsvField(detail);
    std::unique_lock lock(mutex_);
    // The head never waits, and it moves on as files are done: this file's turn comes.
    headMoved_.wait(
        lock, [&] { return file == head_ || heldBytes_ + record.size() <= kHeldBytes || closed_; });
    if (closed_) {
        return;
    }
    // Asked again after the wait, since the file may have become the head meanwhile. MoveHead has
    // then already written its held records, so writing straight through keeps their order.
    if (file == head_) {
        Write(record);
        return;
    }
    Waiting& waiting = At(file);
    waiting.bytes += record.size();
    heldBytes_ += record.size();
    waiting.held.push_back(std::move(record));
}

void RepairReport::FileDone(std::size_t file, bool keep) {
    std::lock_guard lock(mutex_);
    if (closed_) {
        return;
    }
    Waiting& waiting = At(file);
    waiting.done = true;
    waiting.keep = keep;
    if (!keep) {
        if (file == head_) {
            // Its records went straight through: back to where they began.
            Flush();
            // The cut is made in the file, so the flush above must first hand over what is
            // buffered. written_ goes back only when the cut succeeded.
            if (!failure_ && file_.CutTo(headStart_)) {
                written_ = headStart_;
            }
        }
        heldBytes_ -= waiting.bytes;
        waiting.held = {};
        waiting.bytes = 0;
    }
    MoveHead();
    headMoved_.notify_all();
}

// Past every file done at the head; each new head's records so far, which it held back while
// a file before it ran, are written.
void RepairReport::MoveHead() {
    // If files 1 and 2 finish before 0, the end of 0 passes all three in one go and head_ becomes
    // 3. The loop stops at a head that is not done, which CloseEarly relies on.
    while (!waiting_.empty() && waiting_.front().done) {
        waiting_.pop_front();
        ++head_;
        // Set before the held records are written, because they too must go if this file ends
        // without keep.
        headStart_ = written_;
        if (!waiting_.empty()) {
            Waiting& next = waiting_.front();
            for (const std::string& record : next.held) {
                Write(record);
            }
            heldBytes_ -= next.bytes;
            next.held = {};
            next.bytes = 0;
        }
    }
}

void RepairReport::Close() {
    std::lock_guard lock(mutex_);
    // Set before any writing, so a Close that throws is not tried again.
    if (std::exchange(closed_, true)) {
        return;
    }
    headMoved_.notify_all();
    Flush();
    if (failure_) {
        file_.Discard();
        throw *failure_;
    }
    file_.Commit();
}

bool RepairReport::CloseEarly() noexcept {
    std::lock_guard lock(mutex_);
    if (std::exchange(closed_, true)) {
        return false;
    }
    headMoved_.notify_all();
    try {
        // The head's records, written straight through, are of a file not done.
        Flush();
        if (!waiting_.empty() && !failure_ && file_.CutTo(headStart_)) {
            written_ = headStart_;
        }
        // With files 0 and 2 running and 1 and 3 done and kept, the records of 1 and 3 are
        // written, in that order.
        for (const Waiting& waiting : waiting_) {
            if (waiting.done && waiting.keep) {
                for (const std::string& record : waiting.held) {
                    Write(record);
                }
            }
        }
        Flush();
        if (failure_) {
            file_.Discard();
            return false;
        }
        file_.Commit();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace tolvex::cli
