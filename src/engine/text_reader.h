#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace tolvex {

// Reads a data file line by line, holding one buffer and the current line, never the file.
//
// A line ends at LF or CR LF; a CR that is not followed by LF is dropped and does not end the
// line. A 0x1A byte ends the text of its line and the rest of that line, through its line end,
// is skipped. A last line without a line end is still a line, and reading past the end gives
// an empty line. A failed system read throws IoFailure with the system's error number.
class TextReader {
  public:
    // Opens `path` for reading; throws IoFailure when it cannot.
    static TextReader Open(const std::string& path);

    explicit TextReader(platform::InputFile file);
    TextReader(TextReader&& other) noexcept = default;
    TextReader& operator=(TextReader&& other) noexcept = default;
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    // Closes the file if it is still open, without reporting a failure.
    ~TextReader() = default;

    // Replaces `line` with the next line, without its line end.
    void ReadLine(std::string& line);
    // The next line, without its line end, where it stands: valid until the reader is used
    // again. Saves copying each line of a large file.
    std::string_view NextLine();

    // True when no byte remains or the next byte is 0x1A.
    bool AtEnd();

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

    // Closes the file; throws IoFailure when the system reports a failure.
    void Close();
    bool IsOpen() const noexcept { return file_.IsOpen(); }
    // How many bytes of the file have been taken as lines so far, for showing progress.
    std::uint64_t BytesConsumed() const noexcept { return filled_ - (end_ - pos_); }
    // The number of the line read last (or being read, when reading it failed), counting from
    // 1 as the lines end; 0 before the first.
    std::int64_t LineNumber() const noexcept { return lines_; }
    // The file, for identifying it.
    const platform::InputFile& File() const noexcept { return file_; }

  private:
    bool Fill();
    std::optional<std::string_view> TakeUsualLine();
    void ReadPieces(std::string& line);
    bool HasByte();
    void SkipThroughLineEnd();

    platform::InputFile file_;
    bool exhausted_ = false;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t filled_ = 0;  // bytes read from the file
    std::int64_t lines_ = 0;
    std::string line_;  // a line that had to be put together
};

}  // namespace tolvex
