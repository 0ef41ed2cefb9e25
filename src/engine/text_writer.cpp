#include "text_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "errors.h"

namespace tolvex {
namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

}  // namespace

TextWriter::TextWriter(int fd, bool owns)
    : fd_(fd), owns_(owns), buffer_(std::make_unique<char[]>(kBufferSize)) {}

TextWriter::TextWriter(TextWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      owns_(other.owns_),
      buffer_(std::move(other.buffer_)),
      used_(std::exchange(other.used_, 0)) {}

TextWriter& TextWriter::operator=(TextWriter&& other) noexcept {
    if (this != &other) {
        CloseAfterError();
        fd_ = std::exchange(other.fd_, -1);
        owns_ = other.owns_;
        buffer_ = std::move(other.buffer_);
        used_ = std::exchange(other.used_, 0);
    }
    return *this;
}

TextWriter::~TextWriter() {
    CloseAfterError();
}

void TextWriter::Write(std::string_view text) {
    if (text.size() > kBufferSize - used_) {
        Flush();
        if (text.size() > kBufferSize) {
            WriteOut(text.data(), text.size());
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

void TextWriter::CommitLine(char* end) {
    std::memcpy(end, "\r\n", 2);
    used_ = static_cast<std::size_t>(end + 2 - buffer_.get());
}

void TextWriter::WriteOut(const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t put = ::write(fd_, data, size);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw IoFailure(errno);
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

void TextWriter::Flush() {
    std::size_t done = 0;
    try {
        while (done < used_) {
            ssize_t put = ::write(fd_, buffer_.get() + done, used_ - done);
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw IoFailure(errno);
            }
            done += static_cast<std::size_t>(put);
        }
    } catch (...) {
        // Keep what was not written, so that closing after the error can try once more.
        std::memmove(buffer_.get(), buffer_.get() + done, used_ - done);
        used_ -= done;
        throw;
    }
    used_ = 0;
}

void TextWriter::Close() {
    if (fd_ < 0) {
        return;
    }
    try {
        Flush();
    } catch (...) {
        CloseAfterError();
        throw;
    }
    int fd = std::exchange(fd_, -1);
    if (owns_ && ::close(fd) != 0) {
        throw IoFailure(errno);
    }
}

void TextWriter::CloseAfterError() noexcept {
    if (fd_ < 0) {
        return;
    }
    try {
        Flush();
    } catch (...) {
        used_ = 0;
    }
    int fd = std::exchange(fd_, -1);
    if (owns_) {
        ::close(fd);
    }
}

}  // namespace tolvex
