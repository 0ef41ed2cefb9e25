#include "text_writer.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace tolvex {

TextWriter::TextWriter(platform::OutputFile file)
    : file_(std::move(file)), buffer_(std::make_unique<char[]>(kBufferSize)) {}

void TextWriter::Write(std::string_view text) {
    if (text.size() > kBufferSize - used_) {
        Flush();
        if (text.size() > kBufferSize) {
            handed_ += text.size();
            file_.Write(text.data(), text.size());
            return;
        }
    }
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
}

char* TextWriter::LineRoom(std::size_t size) {
    static_assert(kLineRoomLimit + 2 <= kBufferSize);
    if (size + 2 > kBufferSize - used_) {
        Flush();
    }
    return buffer_.get() + used_;
}

void TextWriter::Append(std::string_view text) {
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
    // Whole rows, as a rule; counted all the same, which costs little beside copying them.
    if (const auto ends = std::count(text.begin(), text.end(), '\n'); ends > 0) {
        lastLineEnd_ = handed_ + used_ - (text.size() - 1 - text.rfind('\n'));
        lines_ += ends;
    }
}

void TextWriter::CommitLine(char* end) {
    std::memcpy(end, "\r\n", 2);
    used_ = static_cast<std::size_t>(end + 2 - buffer_.get());
    LineEnded();
}

void TextWriter::Flush() {
    // Whatever happens, the buffer is free again: after a failed write nothing held is kept for
    // a second try, which would only fail the same way. Its bytes stay where they are, to find
    // the line ends that did reach the file.
    const std::size_t held = std::exchange(used_, 0);
    if (held == 0) {
        return;  // nothing new reached the file, whatever a failure before kept from it
    }
    const std::uint64_t at = std::exchange(handed_, handed_ + held);
    try {
        file_.Write(buffer_.get(), held);
    } catch (...) {
        failedBufferAt_ = at;
        throw;
    }
    writtenLineEnd_ = lastLineEnd_;
    writtenLines_ = lines_;
}

std::uint64_t TextWriter::WholeLinesEnd(std::int64_t& lines) const noexcept {
    const std::uint64_t inFile = file_.BytesWritten();
    if (inFile >= lastLineEnd_) {
        lines = lines_;
        return lastLineEnd_;
    }
    // Writing the buffer out failed part of the way: its last line end in the file, if any.
    lines = writtenLines_;
    if (failedBufferAt_ && inFile > *failedBufferAt_) {
        const char* begin = buffer_.get();
        const char* end = begin + (inFile - *failedBufferAt_);
        const char* last =
            std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(begin), '\n')
                .base();
        if (last != begin) {
            lines += std::count(begin, last, '\n');
            return *failedBufferAt_ + static_cast<std::uint64_t>(last - begin);
        }
    }
    return writtenLineEnd_;
}

void TextWriter::Close() {
    if (!file_.IsOpen()) {
        return;
    }
    try {
        Flush();
    } catch (...) {
        file_.Discard();
        throw;
    }
    file_.Commit();
}

platform::OutputFile TextWriter::Finish() {
    try {
        Flush();
    } catch (...) {
        file_.Discard();
        throw;
    }
    return std::move(file_);
}

void TextWriter::CloseAfterError(bool keep) noexcept {
    if (!file_.IsOpen()) {
        return;
    }
    if (!keep) {
        file_.Discard();
        return;
    }
    try {
        Flush();
    } catch (...) {
        // What could be written before the failure stays in the copy.
    }
    std::int64_t lines = 0;
    const std::uint64_t wholeLines = WholeLinesEnd(lines);
    // A copy of nothing would only replace what the name had with an empty file. A device or
    // standard output, written in place, cannot be cut: it keeps what reached it.
    if (wholeLines == 0) {
        file_.Discard();
        return;
    }
    if (wholeLines < file_.BytesWritten()) {
        file_.CutTo(wholeLines);
    }
    try {
        file_.Commit();
        linesKept_ = lines;
    } catch (...) {
        file_.Discard();
    }
}

}  // namespace tolvex
