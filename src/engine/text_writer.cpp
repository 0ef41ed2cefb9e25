#include "text_writer.h"

#include <cstring>
#include <utility>

namespace tolvex {

TextWriter::TextWriter(platform::OutputFile file)
    : file_(std::move(file)), buffer_(std::make_unique<char[]>(kBufferSize)) {}

void TextWriter::Write(std::string_view text) {
    if (text.size() > kBufferSize - used_) {
        Flush();
        if (text.size() > kBufferSize) {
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
}

void TextWriter::CommitLine(char* end) {
    std::memcpy(end, "\r\n", 2);
    used_ = static_cast<std::size_t>(end + 2 - buffer_.get());
}

void TextWriter::Flush() {
    // Whatever happens, the buffer is free again: after a failed write nothing held is kept for
    // a second try, which would only fail the same way.
    const std::size_t held = std::exchange(used_, 0);
    file_.Write(buffer_.get(), held);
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
    // A copy of nothing would only replace what the name had with an empty file.
    if (file_.BytesWritten() == 0) {
        file_.Discard();
        return;
    }
    try {
        file_.Commit();
    } catch (...) {
        file_.Discard();
    }
}

}  // namespace tolvex
