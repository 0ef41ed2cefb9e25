#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace tolvex {

// Reads a data file line by line, holding one buffer and at most a window of the current line,
// never the file nor a whole long line.
//
// A line ends at LF or CR LF; a CR that is not followed by LF is dropped and does not end the
// line. A 0x1A byte ends the text of its line and the rest of that line, through its line end,
// is skipped. A last line without a line end is still a line, and reading past the end gives
// an empty line. A failed system read throws IoFailure with the system's error number.
//
// A line's text is given as its front, the whole of it when it is shorter than the window;
// otherwise the front fills the window and the rest follows in pieces from MoreOfLine, or is
// passed over by SkipRestOfLine (or by reading on).
class TextReader {
  public:
    // The window of a line the reader holds: far more than any line of a data file that is not
    // damaged, and little enough for several readers at once.
    static constexpr std::size_t kLineWindow = 64 * 1024;
    // How much of the file a reader reads at a time.
    static constexpr std::size_t kBufferSize = 256 * 1024;
    // The smallest window allowed (tests take small ones, to send short lines down the paths of
    // long ones): the shape of a data row is told from its first eight bytes and its first ".".
    static constexpr std::size_t kSmallestWindow = 16;

    // Opens `path` for reading; throws IoFailure when it cannot.
    static TextReader Open(const std::string& path);

    // A run of NUL bytes within one line: where the first of them is in the file, where the
    // last ends, and how many there are (other bytes may stand between them, never an LF).
    struct NulSpan {
        std::uint64_t offset = 0;
        std::uint64_t end = 0;
        std::uint64_t count = 0;
    };
    // A reader of the lines of `file` from `offset` on, which reads at offsets, so that several
    // such readers may read one file at once: `file` must CanReadAt and outlive the reader.
    // Its lines count from 1 at `offset`; BytesConsumed counts from the start of the file.
    // A reader of a small piece takes a small buffer.
    static TextReader AtOffset(const platform::InputFile& file, std::uint64_t offset,
                               std::size_t lineWindow = kLineWindow,
                               std::size_t bufferSize = kBufferSize);
    // The same, reading through `buffer` of `bufferSize` bytes, which ReleaseBuffer hands back
    // for the next reader: a thread that reads many pieces allocates one buffer for them all.
    static TextReader AtOffset(const platform::InputFile& file, std::uint64_t offset,
                               std::size_t lineWindow, std::unique_ptr<char[]> buffer,
                               std::size_t bufferSize);
    std::unique_ptr<char[]> ReleaseBuffer() noexcept { return std::move(buffer_); }

    explicit TextReader(platform::InputFile file, std::size_t lineWindow = kLineWindow,
                        std::size_t bufferSize = kBufferSize);
    TextReader(TextReader&& other) noexcept = default;
    TextReader& operator=(TextReader&& other) noexcept = default;
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    // Closes the file if it is still open, without reporting a failure.
    ~TextReader() = default;

    // The front of the next line, without its line end: valid until the reader is used again.
    // Whatever was left of the line before is passed over.
    std::string_view NextLine();
    // Whether the line may go on past the front NextLine gave: true when the front fills the
    // window (the rest may then still be nothing).
    bool LineGoesOn() const noexcept { return goesOn_; }
    // The next piece of the text of a line that goes on, where it stands: valid until the
    // reader is used again. Empty once the line has ended.
    std::string_view MoreOfLine();
    // Passes over what is left of the current line.
    void SkipRestOfLine();
    // Passes over every byte up to and including the next LF, when it lies before the file's
    // `limit`th byte; otherwise over the bytes before that, and false. For a reader that starts
    // inside a line: the rest of that line, whatever it holds (every line ends at its LF).
    bool SkipThroughLineEndBefore(std::uint64_t limit);

    // True when no byte remains or the next byte is 0x1A.
    bool AtEnd();
    // True when no byte remains.
    bool Exhausted();
    // Whether the line read last ended with its LF (or with 0x1A), rather than with the file.
    bool LastLineEnded() const noexcept { return lineEnded_; }

    // The file's first bytes, up to `bytes` (at most the buffer's size), before any line is
    // taken: fewer only when the file has no more. They stay held for the lines, and the view
    // is valid until the first line is taken.
    std::string_view Head(std::size_t bytes);

    // NUL bytes are looked for as the file is read, a buffer at a time, and kept by line until
    // taken. Whether any are kept...
    bool HasNuls() const noexcept { return !nulSpans_.empty(); }
    // ...and those before the file's `offset`th byte, as one span from the first to the last:
    // for the line that ends there, the bytes taken being its own. Nothing when there are none.
    std::optional<NulSpan> TakeNulsBefore(std::uint64_t offset);

    // Where a 0x1A byte stopped the reading: the line it begins, and how many bytes of the file
    // are left unread from it on (when the file's size is known).
    struct EndMark {
        std::int64_t line = 0;
        std::optional<std::uint64_t> bytesNotRead;
    };
    // Once AtEnd: the end mark the reader stands before, unless it is the file's very last byte
    // (the old way of marking a file's end) or there is none. Reads on past the mark to tell,
    // so nothing may be read after it.
    std::optional<EndMark> EndMarkBeforeMoreData();

    // The lines from where this reader stands up to `consumed` bytes of the file were read by
    // other readers (of pieces of the file): the reader stands there now, at the line numbered
    // `lineNumber`, and reads nothing more. BytesConsumed and LineNumber go on telling the
    // run's progress.
    void MoveTo(std::uint64_t consumed, std::int64_t lineNumber);

    // Closes the file; throws IoFailure when the system reports a failure.
    void Close();
    bool IsOpen() const noexcept { return Source().IsOpen(); }
    // How many bytes of the file have been taken as lines so far, for showing progress.
    std::uint64_t BytesConsumed() const noexcept { return filled_ - (end_ - pos_); }
    // The number of the line read last (or being read, when reading it failed), counting from
    // 1 as the lines end; 0 before the first.
    std::int64_t LineNumber() const noexcept { return lines_; }
    // The file, for identifying it and for reading pieces of it.
    const platform::InputFile& File() const noexcept { return Source(); }
    std::size_t LineWindow() const noexcept { return window_; }

  private:
    const platform::InputFile& Source() const noexcept { return shared_ ? *shared_ : file_; }
    bool Fill();
    std::optional<std::string_view> TakeUsualLine();
    void ReadFront();
    void TakeBreak();
    bool HasByte();
    void SkipThroughLineEnd();
    void NoteNuls(std::size_t from);

    platform::InputFile file_;
    const platform::InputFile* shared_ = nullptr;  // read at offsets instead of file_
    std::size_t window_ = kLineWindow;
    std::size_t bufferSize_ = kBufferSize;
    bool exhausted_ = false;
    bool goesOn_ = false;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t filled_ = 0;  // where the bytes read so far end in the file
    std::int64_t lines_ = 0;
    bool lineEnded_ = false;
    std::string line_;               // a front that had to be put together
    std::vector<NulSpan> nulSpans_;  // found and not yet taken, in file order
    bool nulSpanOpen_ = false;       // no LF has been read since the last NUL byte
};

}  // namespace tolvex
