#include "repair_report.h"

#include "engine/errors.h"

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

RepairReport::RepairReport(const std::string& path, std::size_t files)
    : writer_(platform::OutputFile::Create(path, platform::ExistingFile::Replace, nullptr)),
      held_(files),
      done_(files, false) {
    WriteLocked("file,line,what,detail");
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
    std::lock_guard lock(mutex_);
    if (file == head_) {
        WriteLocked(record);
    } else {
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
        }
    }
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
