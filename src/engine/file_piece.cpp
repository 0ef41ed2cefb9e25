#include "file_piece.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "data_section.h"
#include "zero_rows.h"

namespace tolvex {

PieceChunk::PieceChunk() : text_(new char[kBytes + kRepairedRowRoom + 2]) {}

// Empty again, keeping the room it has grown, for the next piece.
void PieceChunk::Clear() {
    used_ = 0;
    lineEnds_.clear();
    rows_ = 0;
    rowsOfUnknownLead_ = 0;
    replaced_.clear();
    replacedTexts_.clear();
    endOffset = 0;
    last = false;
    leadKnown = false;
    lead = CarriedLead();
    rowsEnded = false;
    endMark.reset();
    error = nullptr;
    errorLine = 0;
}

void PieceChunk::CommitLine(char* end) {
    std::memcpy(end, "\r\n", 2);
    used_ = static_cast<std::size_t>(end + 2 - text_.get());
    lineEnds_.push_back(static_cast<std::uint32_t>(used_));
}

void PieceChunk::AddReplaced(std::string_view row) {
    replacedTexts_.append(row);
    replaced_.push_back({rows_ - 1, replacedTexts_.size()});
}

// A row's room is taken while less than kBytes is used, and the text has room for one more
// row beyond kBytes: it never runs over.
bool PieceChunk::Full() const {
    return used_ + lineEnds_.size() * sizeof(std::uint32_t) + replacedTexts_.size() +
               replaced_.size() * sizeof(Replaced) >=
           kBytes;
}

std::string_view PieceChunk::ReplacedText(std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : replaced_[i - 1].end;
    return std::string_view(replacedTexts_).substr(start, replaced_[i].end - start);
}

namespace {

// A piece's reader reads the piece and then its last row to its end, through a buffer that
// each thread keeps from one piece to the next: a buffer allocated per piece would be mapped
// and unmapped each time where the address space is limited, which glibc then answers with a
// system call per large block (only the pages read into are ever touched). The thread holds it
// as a local of its own, not as a thread_local: MinGW's runtime mishandles thread_local objects
// with destructors as a thread ends, and the Windows build's heap was corrupted as workers ended.
std::unique_ptr<char[]> ReaderBuffer(std::unique_ptr<char[]>& spare) {
    return spare ? std::move(spare) : std::unique_ptr<char[]>(new char[TextReader::kBufferSize]);
}

// The rows of one piece, read and repaired as RepairDataRows does, into chunks.
class PieceRows {
  public:
    PieceRows(const platform::InputFile& file, const RowPiece& piece, std::size_t lineWindow,
              ChunkOutlet& outlet, std::unique_ptr<char[]>& buffer)
        : piece_(piece),
          buffer_(buffer),
          reader_(TextReader::AtOffset(file, piece.first ? piece.start : piece.start - 1,
                                       lineWindow, ReaderBuffer(buffer), TextReader::kBufferSize)),
          outlet_(outlet),
          chunk_(outlet.Fresh()) {}
    ~PieceRows() { buffer_ = reader_.ReleaseBuffer(); }
    PieceRows(const PieceRows&) = delete;
    PieceRows& operator=(const PieceRows&) = delete;

    void Run() {
        try {
            // The row that began before the piece is the piece before's; one that runs past
            // the piece's end leaves it no row at all.
            const bool hasRows = piece_.first || reader_.SkipThroughLineEndBefore(piece_.end);
            if (hasRows && !RepairRows()) {
                return;
            }
        } catch (...) {
            chunk_->error = std::current_exception();
            chunk_->errorLine = reader_.LineNumber();
        }
        chunk_->endOffset = reader_.BytesConsumed();
        chunk_->last = true;
        chunk_->leadKnown = leadKnown_;
        chunk_->lead = lead_;
        outlet_.Deliver(std::move(chunk_));
    }

  private:
    // False when the run wants no more of the piece.
    bool RepairRows() {
        while (reader_.BytesConsumed() < piece_.end) {
            if (reader_.AtEnd()) {
                chunk_->rowsEnded = true;
                chunk_->endMark = reader_.EndMarkBeforeMoreData();
                return true;
            }
            RepairRow(taker_.Take(reader_));
            if (chunk_->Full()) {
                chunk_->endOffset = reader_.BytesConsumed();
                if (!outlet_.Deliver(std::move(chunk_))) {
                    return false;
                }
                chunk_ = outlet_.Fresh();
            }
        }
        return true;
    }

    void RepairRow(std::string_view row) {
        chunk_->AddRow();
        if (HasDataRowShape(row)) {
            chunk_->CommitLine(PrintShapedDataRow(chunk_->LineRoom(), row, lead_));
            leadKnown_ = true;
            return;
        }
        chunk_->AddReplaced(row);
        if (leadKnown_) {
            chunk_->CommitLine(PrintZeroDataRow(chunk_->LineRoom(), lead_));
        } else {
            chunk_->AddRowOfUnknownLead();
        }
    }

    const RowPiece& piece_;
    std::unique_ptr<char[]>& buffer_;
    TextReader reader_;
    ChunkOutlet& outlet_;
    std::unique_ptr<PieceChunk> chunk_;
    RowTaker taker_;
    CarriedLead lead_;
    bool leadKnown_ = false;
};

}  // namespace

void RepairPiece(const platform::InputFile& file, const RowPiece& piece, std::size_t lineWindow,
                 ChunkOutlet& outlet, std::unique_ptr<char[]>& buffer) {
    PieceRows(file, piece, lineWindow, outlet, buffer).Run();
}

}  // namespace tolvex
