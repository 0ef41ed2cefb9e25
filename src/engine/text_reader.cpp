#include "text_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "errors.h"

namespace tolvex {
namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
constexpr char kEndOfText = 0x1A;

// The offset of the first LF, CR or 0x1A in the `size` bytes at `data`, or `size`. Three
// library searches (vectorised) rather than one loop over three bytes: an LF ends nearly every
// line, so the CR and 0x1A searches only look at the bytes before it. `lf` is the offset of the
// first LF (or `size`) when the caller already knows it, else npos; it is set on return.
std::size_t FindLineBreak(const char* data, std::size_t size, std::size_t& lf) {
    if (lf == std::string::npos) {
        const void* found = std::memchr(data, '\n', size);
        lf = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - data)
                              : size;
    }
    std::size_t stop = lf;
    const void* cr = std::memchr(data, '\r', stop);
    if (cr != nullptr) {
        stop = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
    }
    const void* eot = std::memchr(data, kEndOfText, stop);
    if (eot != nullptr) {
        stop = static_cast<std::size_t>(static_cast<const char*>(eot) - data);
    }
    return stop;
}

}  // namespace

TextReader TextReader::Open(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw IoFailure(errno);
    }
    return TextReader(fd, true);
}

TextReader::TextReader(int fd, bool owns)
    : fd_(fd), owns_(owns), buffer_(std::make_unique<char[]>(kBufferSize)) {}

TextReader::TextReader(TextReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      owns_(other.owns_),
      exhausted_(other.exhausted_),
      buffer_(std::move(other.buffer_)),
      pos_(other.pos_),
      end_(other.end_),
      filled_(other.filled_) {}

TextReader& TextReader::operator=(TextReader&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        owns_ = other.owns_;
        exhausted_ = other.exhausted_;
        buffer_ = std::move(other.buffer_);
        pos_ = other.pos_;
        end_ = other.end_;
        filled_ = other.filled_;
    }
    return *this;
}

TextReader::~TextReader() {
    Release();
}

void TextReader::Release() noexcept {
    if (fd_ >= 0 && owns_) {
        ::close(fd_);
    }
    fd_ = -1;
}

void TextReader::Close() {
    int fd = std::exchange(fd_, -1);
    if (fd >= 0 && owns_ && ::close(fd) != 0) {
        throw IoFailure(errno);
    }
}

// Refills the buffer from the file; false once the file has no more bytes.
bool TextReader::Fill() {
    pos_ = 0;
    end_ = 0;
    if (exhausted_ || fd_ < 0) {
        return false;
    }
    for (;;) {
        ssize_t got = ::read(fd_, buffer_.get(), kBufferSize);
        if (got > 0) {
            end_ = static_cast<std::size_t>(got);
            filled_ += end_;
            return true;
        }
        if (got == 0) {
            exhausted_ = true;
            return false;
        }
        if (errno != EINTR) {
            throw IoFailure(errno);
        }
    }
}

bool TextReader::HasByte() {
    return pos_ < end_ || Fill();
}

bool TextReader::AtEnd() {
    return !HasByte() || buffer_[pos_] == kEndOfText;
}

void TextReader::SkipThroughLineEnd() {
    while (HasByte()) {
        const char* start = buffer_.get() + pos_;
        const void* lf = std::memchr(start, '\n', end_ - pos_);
        if (lf != nullptr) {
            pos_ += static_cast<const char*>(lf) - start + 1;
            return;
        }
        pos_ = end_;
    }
}

void TextReader::ReadLine(std::string& line) {
    line.clear();
    // Where the buffer's next LF stands, kept while the buffer lasts: after each lone CR the
    // search goes on from the CR, and looking for the LF again over the rest of the buffer
    // every time would make a run of lone CRs cost the buffer's size per CR.
    std::size_t lf = std::string::npos;
    while (HasByte()) {
        const char* data = buffer_.get();
        std::size_t lfFromHere = lf == std::string::npos ? lf : lf - pos_;
        std::size_t stop = FindLineBreak(data + pos_, end_ - pos_, lfFromHere) + pos_;
        lf = lfFromHere + pos_;
        line.append(data + pos_, stop - pos_);
        pos_ = stop;
        if (stop == end_) {
            lf = std::string::npos;  // the buffer is refilled
            continue;
        }
        char c = data[stop];
        ++pos_;
        if (c == '\n') {
            return;
        }
        if (c == kEndOfText) {
            SkipThroughLineEnd();
            return;
        }
        // A CR ends the line only when LF follows; otherwise it is dropped.
        if (pos_ == end_) {
            lf = std::string::npos;  // the buffer is refilled
        }
        if (HasByte() && buffer_[pos_] == '\n') {
            ++pos_;
            return;
        }
    }
}

}  // namespace tolvex
