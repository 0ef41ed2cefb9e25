#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "damage.h"
#include "data_row_repair.h"
#include "platform/files.h"
#include "text_reader.h"

// One piece of a large file's data rows: where it lies, its rows read at offsets and repaired on
// a thread of its own, and the chunks it hands on. The order the pieces are cut, repaired and
// written in is pieces_in_order.h's.

namespace tolvex {

// A piece of the data rows: the rows that begin at `start` or later and before `end`. Rows
// begin after an LF, so a piece that starts inside a row leaves that row to the piece before.
struct RowPiece {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    bool first = false;  // starts where the data rows do, at the start of a row
};

// What a piece's repair hands on, a bounded part at a time: its rows repaired, except the rows
// of the wrong shape before its first row of the right shape, whose zero rows carry the Lead of
// the row before the piece, which only the piece before knows; they are counted instead, and
// come before the text. The rows of the wrong shape are kept with their index, for telling.
class PieceChunk {
  public:
    static constexpr std::size_t kBytes = 512 * 1024;

    PieceChunk();
    void Clear();
    // As TextWriter's, for a row printed in place.
    char* LineRoom() { return text_.get() + used_; }
    void CommitLine(char* end);
    void AddRow() { ++rows_; }
    // A row of the wrong shape, the row added last, before its zero row is printed.
    void AddReplaced(std::string_view row);
    // A finding of the row added last (its line is counted when it is told).
    void AddFinding(const Finding& finding);
    void AddRowOfUnknownLead() { ++rowsOfUnknownLead_; }
    // Whether it holds enough to hand on.
    bool Full() const;

    std::string_view Text() const { return {text_.get(), used_}; }
    // Where each printed row ends in the text, its line end included.
    const std::vector<std::uint32_t>& LineEnds() const { return lineEnds_; }
    std::int64_t Rows() const { return rows_; }
    std::int64_t RowsOfUnknownLead() const { return rowsOfUnknownLead_; }
    struct Replaced {
        std::int64_t row;  // counting from 0 in the chunk
        std::size_t end;   // of its text in the replaced texts
    };
    const std::vector<Replaced>& ReplacedRows() const { return replaced_; }
    std::string_view ReplacedText(std::size_t i) const;
    std::size_t Findings() const { return found_.size(); }
    // Counting from 0 in the chunk.
    std::int64_t FindingRow(std::size_t i) const { return found_[i].row; }
    // The finding, with its text, valid while the chunk is.
    Finding FindingAt(std::size_t i) const;

    // Where the file's bytes taken so far end.
    std::uint64_t endOffset = 0;
    // The piece's last chunk says how the piece ended.
    bool last = false;
    bool leadKnown = false;  // some row of the piece had the shape: `lead` is its last Lead
    CarriedLead lead;
    bool rowsEnded = false;  // the data rows ended in it: the file's end, or an end mark
    std::optional<TextReader::EndMark> endMark;  // lines counted from the piece's start
    std::exception_ptr error;                    // what ended the run in it
    std::int64_t errorLine = 0;                  // counted from the piece's start

  private:
    std::unique_ptr<char[]> text_;
    std::size_t used_ = 0;
    std::vector<std::uint32_t> lineEnds_;
    std::int64_t rows_ = 0;
    std::int64_t rowsOfUnknownLead_ = 0;
    std::vector<Replaced> replaced_;
    std::string replacedTexts_;
    struct Found {
        std::int64_t row;
        Finding finding;          // its views empty
        std::size_t start, end;   // of its text in foundTexts_
        std::size_t notNumberAt;  // where the text that is not a number stands in it
    };
    std::vector<Found> found_;
    std::string foundTexts_;
};

// Where a piece's repair hands its chunks, in order.
class ChunkOutlet {
  public:
    virtual ~ChunkOutlet() = default;
    // An empty chunk to fill.
    virtual std::unique_ptr<PieceChunk> Fresh() = 0;
    // Hands a chunk on; false when the run wants no more of the piece.
    virtual bool Deliver(std::unique_ptr<PieceChunk> chunk) = 0;
};

// Repairs the rows of a piece, reading `file` at offsets with a window of `lineWindow`, as the
// one-pass run would repair them, handing them on in chunks; the last chunk says how the piece
// ended. An error (an I/O failure, an overflow) ends the piece and is handed on, not thrown.
// Without `print` the rows are read and checked, and the chunks hold no text. It reads through
// `buffer` (TextReader::kBufferSize bytes, allocated when empty), which it leaves there for the
// thread's next piece.
void RepairPiece(const platform::InputFile& file, const RowPiece& piece, std::size_t lineWindow,
                 ChunkOutlet& outlet, std::unique_ptr<char[]>& buffer, bool print = true);

}  // namespace tolvex
