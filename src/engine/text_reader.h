#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

    // Reads from an already open descriptor; the reader closes it only when `owns` is set.
    TextReader(int fd, bool owns);
    TextReader(TextReader&& other) noexcept;
    TextReader& operator=(TextReader&& other) noexcept;
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    // Closes the file if it is still open, without reporting a failure.
    ~TextReader();

    // Replaces `line` with the next line, without its line end.
    void ReadLine(std::string& line);
    // The next line, without its line end, where it stands: valid until the reader is used
    // again. Saves copying each line of a large file.
    std::string_view NextLine();

    // True when no byte remains or the next byte is 0x1A.
    bool AtEnd();

    // Closes the file; throws IoFailure when the system reports a failure.
    void Close();
    bool IsOpen() const noexcept { return fd_ >= 0; }
    // How many bytes of the file have been taken as lines so far, for showing progress.
    std::uint64_t BytesConsumed() const noexcept { return filled_ - (end_ - pos_); }
    // The descriptor, for identifying the file; -1 once closed.
    int Descriptor() const noexcept { return fd_; }

  private:
    bool Fill();
    std::optional<std::string_view> TakeUsualLine();
    void ReadPieces(std::string& line);
    bool HasByte();
    void SkipThroughLineEnd();
    void Release() noexcept;

    int fd_ = -1;
    bool owns_ = false;
    bool exhausted_ = false;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t filled_ = 0;  // bytes read from the file
    std::string line_;          // a line that had to be put together
};

}  // namespace tolvex
