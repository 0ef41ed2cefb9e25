#include "text_reader.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace tolvex {
namespace {

constexpr char kEndOfText = 0x1A;

bool IsLineBreak(char c) {
    return c == '\n' || c == '\r' || c == kEndOfText;
}

#ifdef __SSE2__
// The bytes of the 16 at `p` that are LF, CR or 0x1A, one bit each.
unsigned BreakBytes(const char* p) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i breaks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))),
                                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kEndOfText)));
    return static_cast<unsigned>(_mm_movemask_epi8(breaks));
}
#endif

// The first LF, CR or 0x1A in [p, end), or `end`: the bytes that can end a line's text. One
// pass, 32 bytes a step where the processor allows, which tells those three bytes from all
// others exactly, so that a line costs a few steps whatever it holds (a run of NULs, of tabs or
// of lone CRs costs no more than its bytes).
const char* FindLineBreak(const char* p, const char* end) {
#ifdef __SSE2__
    for (; end - p >= 32; p += 32) {
        const std::uint32_t breaks = BreakBytes(p) | (BreakBytes(p + 16) << 16);
        if (breaks != 0) {
            return p + __builtin_ctz(breaks);
        }
    }
#endif
    while (p != end && !IsLineBreak(*p)) {
        ++p;
    }
    return p;
}

}  // namespace

TextReader TextReader::Open(const std::string& path) {
    return TextReader(platform::InputFile::Open(path));
}

TextReader TextReader::AtOffset(const platform::InputFile& file, std::uint64_t offset,
                                std::size_t lineWindow, std::size_t bufferSize) {
    TextReader reader(platform::InputFile(), lineWindow, bufferSize);
    reader.shared_ = &file;
    reader.filled_ = offset;
    return reader;
}

TextReader TextReader::AtOffset(const platform::InputFile& file, std::uint64_t offset,
                                std::size_t lineWindow, std::unique_ptr<char[]> buffer,
                                std::size_t bufferSize) {
    TextReader reader = AtOffset(file, offset, lineWindow, std::size_t{1});
    reader.buffer_ = std::move(buffer);
    reader.bufferSize_ = bufferSize;
    return reader;
}

// The buffer is left as it is allocated: only bytes read into it are ever looked at, and a
// reader of a small piece of a file touches only the pages it reads into.
TextReader::TextReader(platform::InputFile file, std::size_t lineWindow, std::size_t bufferSize)
    : file_(std::move(file)),
      window_(std::max(lineWindow, kSmallestWindow)),
      bufferSize_(std::max<std::size_t>(bufferSize, 1)),
      buffer_(new char[bufferSize_]) {}

void TextReader::Close() {
    file_.Close();
}

// Refills the buffer from the file; false once the file has no more bytes.
bool TextReader::Fill() {
    pos_ = 0;
    end_ = 0;
    if (exhausted_ || !Source().IsOpen()) {
        return false;
    }
    end_ = shared_ ? shared_->ReadAt(buffer_.get(), bufferSize_, filled_)
                   : file_.Read(buffer_.get(), bufferSize_);
    filled_ += end_;
    exhausted_ = end_ == 0;
    NoteNuls(0);
    return !exhausted_;
}

std::string_view TextReader::Head(std::size_t bytes) {
    bytes = std::min(bytes, bufferSize_);
    // The head is the first line's start: a read that fails fails at line 1.
    ++lines_;
    while (end_ < bytes && !exhausted_ && Source().IsOpen()) {
        const std::size_t from = end_;
        const std::size_t got =
            shared_ ? shared_->ReadAt(buffer_.get() + end_, bufferSize_ - end_, filled_)
                    : file_.Read(buffer_.get() + end_, bufferSize_ - end_);
        end_ += got;
        filled_ += got;
        exhausted_ = got == 0;
        NoteNuls(from);
    }
    --lines_;
    return {buffer_.get(), std::min(end_, bytes)};
}

// The bytes read into the buffer from `from` on, looked at for NUL bytes: one memchr over them
// all when they hold none, which is nearly always. The NULs of one line, those that no LF
// separates, make one span, across buffers too.
void TextReader::NoteNuls(std::size_t from) {
    const char* data = buffer_.get();
    const std::uint64_t base = filled_ - end_;  // where data[0] is in the file
    for (std::size_t at = from; at < end_;) {
        const void* found = std::memchr(data + at, 0, end_ - at);
        const std::size_t nul =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : end_;
        if (nulSpanOpen_ && std::memchr(data + at, '\n', nul - at) != nullptr) {
            nulSpanOpen_ = false;
        }
        if (found == nullptr) {
            return;
        }
        std::size_t after = nul;
        while (after < end_ && data[after] == 0) {
            ++after;
        }
        if (nulSpanOpen_) {
            nulSpans_.back().end = base + after;
            nulSpans_.back().count += after - nul;
        } else {
            nulSpans_.push_back({base + nul, base + after, after - nul});
            nulSpanOpen_ = true;
        }
        at = after;
    }
}

std::optional<TextReader::NulSpan> TextReader::TakeNulsBefore(std::uint64_t offset) {
    std::size_t taken = 0;
    std::optional<NulSpan> span;
    for (; taken < nulSpans_.size() && nulSpans_[taken].offset < offset; ++taken) {
        const NulSpan& next = nulSpans_[taken];
        if (!span) {
            span = next;
        } else {
            span->end = next.end;
            span->count += next.count;
        }
    }
    nulSpans_.erase(nulSpans_.begin(), nulSpans_.begin() + static_cast<std::ptrdiff_t>(taken));
    if (nulSpans_.empty()) {
        nulSpanOpen_ = false;
    }
    return span;
}

bool TextReader::HasByte() {
    return pos_ < end_ || Fill();
}

bool TextReader::AtEnd() {
    SkipRestOfLine();
    return !HasByte() || buffer_[pos_] == kEndOfText;
}

bool TextReader::Exhausted() {
    SkipRestOfLine();
    return !HasByte();
}

std::optional<TextReader::EndMark> TextReader::EndMarkBeforeMoreData() {
    SkipRestOfLine();
    if (!HasByte() || buffer_[pos_] != kEndOfText) {
        return std::nullopt;
    }
    EndMark mark;
    mark.line = lines_ + 1;
    if (std::optional<std::uint64_t> size = Source().Size(); size && *size >= BytesConsumed()) {
        mark.bytesNotRead = *size - BytesConsumed();
    }
    ++pos_;
    if (!HasByte()) {
        return std::nullopt;
    }
    return mark;
}

void TextReader::MoveTo(std::uint64_t consumed, std::int64_t lineNumber) {
    pos_ = 0;
    end_ = 0;
    filled_ = consumed;
    lines_ = lineNumber;
    exhausted_ = true;
    goesOn_ = false;
    nulSpans_.clear();
    nulSpanOpen_ = false;
}

void TextReader::SkipThroughLineEnd() {
    while (HasByte()) {
        const char* start = buffer_.get() + pos_;
        const void* lf = std::memchr(start, '\n', end_ - pos_);
        if (lf != nullptr) {
            pos_ += static_cast<std::size_t>(static_cast<const char*>(lf) - start) + 1;
            lineEnded_ = true;
            return;
        }
        pos_ = end_;
    }
}

bool TextReader::SkipThroughLineEndBefore(std::uint64_t limit) {
    while (BytesConsumed() < limit && HasByte()) {
        const auto within =
            static_cast<std::size_t>(std::min<std::uint64_t>(end_ - pos_, limit - BytesConsumed()));
        const char* start = buffer_.get() + pos_;
        const void* lf = std::memchr(start, '\n', within);
        if (lf != nullptr) {
            pos_ += static_cast<std::size_t>(static_cast<const char*>(lf) - start) + 1;
            return true;
        }
        pos_ += within;
    }
    return false;
}

void TextReader::SkipRestOfLine() {
    if (std::exchange(goesOn_, false)) {
        SkipThroughLineEnd();
    }
}

// The usual line lies in the buffer and ends with LF or CR LF: it is taken where it stands.
std::optional<std::string_view> TextReader::TakeUsualLine() {
    const char* data = buffer_.get();
    const char* start = data + pos_;
    const char* end = data + end_;
    const char* stop = FindLineBreak(start, end);
    std::size_t lineEnd = 0;
    if (stop != end && *stop == '\n') {
        lineEnd = 1;
    } else if (end - stop >= 2 && stop[0] == '\r' && stop[1] == '\n') {
        lineEnd = 2;
    } else {
        return std::nullopt;
    }
    pos_ = static_cast<std::size_t>(stop - data) + lineEnd;
    lineEnded_ = true;
    return std::string_view(start, static_cast<std::size_t>(stop - start));
}

std::string_view TextReader::NextLine() {
    SkipRestOfLine();
    ++lines_;
    lineEnded_ = false;
    if (std::optional<std::string_view> usual = TakeUsualLine()) {
        if (usual->size() < window_) {
            return *usual;
        }
        // Its front only: the rest is read on from the window's end.
        pos_ = static_cast<std::size_t>(usual->data() - buffer_.get()) + window_;
        goesOn_ = true;
        return usual->substr(0, window_);
    }
    ReadFront();
    return line_;
}

// At a byte that may end the line's text: takes it, and the LF of a CR LF, and the rest of the
// line after a 0x1A. A CR that LF does not follow is dropped and the line goes on; in a run of
// CRs each is followed by the next, so the whole run is taken at once, and only an LF after its
// last CR ends the line.
void TextReader::TakeBreak() {
    const char c = buffer_[pos_++];
    if (c == '\n') {
        goesOn_ = false;
        lineEnded_ = true;
        return;
    }
    if (c == kEndOfText) {
        goesOn_ = false;
        lineEnded_ = true;
        SkipThroughLineEnd();
        return;
    }
    while (HasByte() && buffer_[pos_] == '\r') {
        while (pos_ < end_ && buffer_[pos_] == '\r') {
            ++pos_;
        }
    }
    if (HasByte() && buffer_[pos_] == '\n') {
        ++pos_;
        goesOn_ = false;
        lineEnded_ = true;
    }
}

std::string_view TextReader::MoreOfLine() {
    while (goesOn_ && HasByte()) {
        const char* data = buffer_.get();
        const char* start = data + pos_;
        const char* stop = FindLineBreak(start, data + end_);
        if (stop != start) {
            pos_ = static_cast<std::size_t>(stop - data);
            return std::string_view(start, static_cast<std::size_t>(stop - start));
        }
        TakeBreak();
    }
    goesOn_ = false;
    return {};
}

// A line that runs past the buffer, or holds a lone CR or a 0x1A, is put together in `line_`,
// up to the window: the pieces are taken as MoreOfLine gives them, and what of the last piece
// does not fit is left where it stands for later.
void TextReader::ReadFront() {
    line_.clear();
    goesOn_ = true;
    while (line_.size() < window_) {
        const std::string_view piece = MoreOfLine();
        if (piece.empty()) {
            return;
        }
        const std::size_t taken = std::min(piece.size(), window_ - line_.size());
        line_.append(piece.substr(0, taken));
        pos_ -= piece.size() - taken;
    }
}

}  // namespace tolvex
