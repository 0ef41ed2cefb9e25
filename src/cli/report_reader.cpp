#include "report_reader.h"

#include <stdexcept>
#include <utility>

#include "repair_report.h"

namespace tolvex::cli {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// The first field of a record, as RFC 4180 writes it: in double quotes, its own doubled, or
// up to the first comma.
std::string FirstField(const std::string& text) {
    if (text.empty() || text[0] != '"') {
        return text.substr(0, text.find(','));
    }
    std::string field;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
                continue;
            }
            break;
        }
        field += text[i];
    }
    return field;
}

}  // namespace

std::string ReportLine(const std::string& text) {
    return text + "\r\n";
}

ReportReader::ReportReader(const std::string& path)
    : path_(path),
      file_(platform::InputFile::Open(path)),
      buffer_(std::make_unique<char[]>(kBufferSize)) {
    Record header;
    try {
        isReport_ = Next(header) && header.text == kReportHeader;
    } catch (const std::length_error&) {
        isReport_ = false;
    }
}

ReportReader::ReportReader(ReportReader&&) noexcept = default;
ReportReader& ReportReader::operator=(ReportReader&&) noexcept = default;
ReportReader::~ReportReader() = default;

bool ReportReader::Byte(char& c) {
    if (start_ == end_) {
        consumed_ += end_;
        start_ = 0;
        end_ = file_.Read(buffer_.get(), kBufferSize);
        if (end_ == 0) {
            return false;
        }
    }
    c = buffer_[start_++];
    return true;
}

bool ReportReader::Next(Record& record) {
    record.offset = consumed_ + start_;
    record.text.clear();
    // A line end inside double quotes belongs to the field; a doubled quote leaves the quotes
    // as they were, so counting them is enough.
    bool quoted = false;
    bool ended = false;
    char c = 0;
    while (Byte(c)) {
        if (c == '\n' && !quoted) {
            ended = true;
            break;
        }
        if (c == '"') {
            quoted = !quoted;
        }
        record.text += c;
        if (record.text.size() > kLongestRecord) {
            throw std::length_error(path_ + " holds a record longer than " +
                                    std::to_string(kLongestRecord) + " bytes");
        }
    }
    if (!ended && record.text.empty()) {
        return false;
    }
    if (!record.text.empty() && record.text.back() == '\r') {
        record.text.pop_back();
    }
    record.size = consumed_ + start_ - record.offset;
    record.file = FirstField(record.text);
    return true;
}

}  // namespace tolvex::cli
