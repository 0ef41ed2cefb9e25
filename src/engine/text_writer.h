#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/files.h"
#include "text_sink.h"

namespace tolvex {

// Writes the repaired file in pieces through one buffer. Ending a line writes CR LF.
// A failed system write throws IoFailure with the system's error code.
//
// The copy becomes the file under its chosen name only when Close succeeds: a writer that is
// destroyed, or closed after an error without keeping what it wrote, leaves that name as it was.
class TextWriter final : public TextSink {
  public:
    explicit TextWriter(platform::OutputFile file);
    TextWriter(TextWriter&& other) noexcept = default;
    TextWriter& operator=(TextWriter&& other) noexcept = default;
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;
    // Discards a copy that was never closed.
    ~TextWriter() = default;

    void Write(std::string_view text) override;
    void EndLine() {
        Write("\r\n");
        LineEnded();
    }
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
    // For lines printed elsewhere and copied in as if printed in place, so that the buffer is
    // written out before the same lines: the room left in the buffer, copying `text` (at most
    // that room) into it, and writing out what it holds.
    std::size_t Room() const noexcept { return kBufferSize - used_; }
    void Append(std::string_view text);
    void Flush();

    // Writes out what is held and puts the copy in place (synced to the disk). Throws IoFailure
    // when writing, syncing or putting it in place fails, or CannotCreate (Exists) when a file
    // appeared meanwhile at a name that was to be kept; the copy is then discarded. A folder
    // that cannot be synced afterwards throws nothing: the copy stays in place, and
    // File().FolderNotSynced() says why it may not survive a power cut.
    void Close();
    // Writes out what is held and hands the copy over, not yet in place, for the caller to put
    // in place with others (platform::CommitTogether). Throws IoFailure when writing fails;
    // the copy is then discarded.
    platform::OutputFile Finish();
    // Closing after an error, reporting nothing so that the error being reported is not
    // replaced by a second one: with `keep`, whatever can still be written is written, the
    // copy is cut after its last whole line (a row cut short, by the error or by a write that
    // failed part of the way, is not kept) and put in place as it stands, unless no whole line
    // is left; without, the copy is discarded.
    void CloseAfterError(bool keep) noexcept;
    // After CloseAfterError kept a copy, how many whole lines it holds; 0 when none was kept.
    std::int64_t LinesKept() const noexcept { return linesKept_; }
    bool IsOpen() const noexcept { return file_.IsOpen(); }
    const platform::OutputFile& File() const noexcept { return file_; }

  private:
    static constexpr std::size_t kBufferSize = 256 * 1024;

    // A line end has just been handed to the writer.
    void LineEnded() noexcept {
        lastLineEnd_ = handed_ + used_;
        ++lines_;
    }
    // Where the copy is to be cut after an error: the end of the last whole line in the file.
    std::uint64_t WholeLinesEnd(std::int64_t& lines) const noexcept;

    platform::OutputFile file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    // Bytes handed on before the buffer's, and where the last line end handed ends, with the
    // count of line ends; the same as of the last buffer written out whole; and, when writing
    // the buffer out failed, where its bytes begin, to find the line ends it did write.
    std::uint64_t handed_ = 0;
    std::uint64_t lastLineEnd_ = 0;
    std::int64_t lines_ = 0;
    std::uint64_t writtenLineEnd_ = 0;
    std::int64_t writtenLines_ = 0;
    std::optional<std::uint64_t> failedBufferAt_;
    std::int64_t linesKept_ = 0;
};

}  // namespace tolvex
