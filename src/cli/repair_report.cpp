#include "repair_report.h"

#include <filesystem>
#include <system_error>

#include "engine/errors.h"
#include "platform/paths.h"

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

// Whether the regular file at `path` begins with the report's header line.
bool IsEarlierReport(const std::string& path) {
    try {
        platform::InputFile file = platform::InputFile::Open(path);
        const std::string header = std::string(kReportHeader) + "\r\n";
        std::string start(header.size(), '\0');
        std::size_t got = 0;
        while (got < start.size()) {
            const std::size_t more = file.Read(start.data() + got, start.size() - got);
            if (more == 0) {
                break;
            }
            got += more;
        }
        return got == start.size() && start == header;
    } catch (const IoFailure&) {
        return false;
    }
}

}  // namespace

std::string ReportProblem(const std::string& path, bool force) {
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::status(platform::NativePath(path), error);
    if (!std::filesystem::exists(status)) {
        return {};
    }
    if (std::filesystem::is_directory(status)) {
        return "the report " + path + " is a folder";
    }
    if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_block_file(status)) {
        return {};
    }
    if (!force) {
        return "the report " + path + " exists (--force replaces an earlier report)";
    }
    if (!std::filesystem::is_regular_file(status) || !IsEarlierReport(path)) {
        return "the report " + path + " would replace a file that is not a report";
    }
    return {};
}

RepairReport::RepairReport(const std::string& path, std::size_t files, bool replace)
    : writer_(platform::OutputFile::Create(
          path, replace ? platform::ExistingFile::Replace : platform::ExistingFile::Keep, nullptr)),
      held_(files),
      heldBytes_(files, 0),
      done_(files, false) {
    WriteLocked(kReportHeader);
}

void RepairReport::WriteLocked(const std::string& record) {
    if (failure_) {
        return;
    }
    try {
        writer_.WriteLine(record);
    } catch (const IoFailure& failure) {
        failure_ = failure.path();
        failureCode_ = failure.code();
        failureOperation_ = failure.operation();
    }
}

void RepairReport::Add(std::size_t file, const std::string& name, std::int64_t line,
                       std::string_view what, std::string_view detail) {
    std::string record = CsvField(name) + "," + std::to_string(line) + "," + std::string(what) +
                         "," + CsvField(detail);
    std::unique_lock lock(mutex_);
    if (file != head_ && heldBytes_[file] + record.size() > kHeldBytes) {
        // The head never waits, and it moves on as files are done: this file's turn comes.
        headMoved_.wait(lock, [&] { return file == head_; });
    }
    if (file == head_) {
        WriteLocked(record);
    } else {
        heldBytes_[file] += record.size();
        held_[file].push_back(std::move(record));
    }
}

void RepairReport::FileDone(std::size_t file) {
    std::lock_guard lock(mutex_);
    done_[file] = true;
    while (head_ < done_.size() && done_[head_]) {
        ++head_;
        if (head_ < held_.size()) {
            // The next file's records so far, which it held back while an earlier one ran.
            for (const std::string& record : held_[head_]) {
                WriteLocked(record);
            }
            held_[head_] = {};
            heldBytes_[head_] = 0;
        }
    }
    headMoved_.notify_all();
}

void RepairReport::Close() {
    std::lock_guard lock(mutex_);
    if (failure_) {
        writer_.CloseAfterError(false);
        throw IoFailure(failureCode_, failureOperation_, *failure_);
    }
    writer_.Close();
}

}  // namespace tolvex::cli
