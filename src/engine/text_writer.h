#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace tolvex {

// Writes the repaired file in pieces through one buffer. Ending a line writes CR LF.
// A failed system write throws IoFailure with the system's error number.
class TextWriter {
  public:
    // Writes to an already open descriptor; the writer closes it only when `owns` is set.
    TextWriter(int fd, bool owns);
    TextWriter(TextWriter&& other) noexcept;
    TextWriter& operator=(TextWriter&& other) noexcept;
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;
    // Writes out what it holds and closes, without reporting a failure.
    ~TextWriter();

    void Write(std::string_view text);
    void EndLine() { Write("\r\n"); }
    void WriteLine(std::string_view text) {
        Write(text);
        EndLine();
    }
    // For a line printed in place: room for `size` bytes (at most kLineRoomLimit) and its line
    // end where the next bytes go. CommitLine, given the end of what was printed there, ends
    // the line and writes it; a line never committed is not written.
    static constexpr std::size_t kLineRoomLimit = 64 * 1024;
    char* LineRoom(std::size_t size);
    void CommitLine(char* end);

    // Writes out what is held and closes; throws IoFailure when either fails.
    void Close();
    // Closing after an error: keeps whatever can still be written and reports nothing, so
    // that the error being reported is not replaced by a second one.
    void CloseAfterError() noexcept;
    bool IsOpen() const noexcept { return fd_ >= 0; }
    int Descriptor() const noexcept { return fd_; }

  private:
    void Flush();
    void WriteOut(const char* data, std::size_t size);

    int fd_ = -1;
    bool owns_ = false;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

}  // namespace tolvex
