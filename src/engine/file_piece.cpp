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
    found_.clear();
    foundTexts_.clear();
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

void PieceChunk::AddFinding(const Finding& finding) {
    Found found{rows_ - 1, finding, foundTexts_.size(), 0, 0};
    // A row's findings share its text, kept once.
    if (!found_.empty() && found_.back().row == found.row) {
        found.start = found_.back().start;
    } else {
        foundTexts_.append(finding.text);
    }
    found.end = foundTexts_.size();
    if (!finding.faults.notNumber.empty()) {
        found.notNumberAt =
            static_cast<std::size_t>(finding.faults.notNumber.data() - finding.text.data());
    }
    found_.push_back(found);
}

Finding PieceChunk::FindingAt(std::size_t i) const {
    const Found& found = found_[i];
    Finding finding = found.finding;
    finding.text = std::string_view(foundTexts_).substr(found.start, found.end - found.start);
    if (!finding.faults.notNumber.empty()) {
        finding.faults.notNumber =
            finding.text.substr(found.notNumberAt, finding.faults.notNumber.size());
    }
    return finding;
}

// A row's room is taken while less than kBytes is used, and the text has room for one more
// row beyond kBytes: it never runs over.
bool PieceChunk::Full() const {
    return used_ + lineEnds_.size() * sizeof(std::uint32_t) + replacedTexts_.size() +
               replaced_.size() * sizeof(Replaced) + foundTexts_.size() +
               found_.size() * sizeof(Found) >=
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
              ChunkOutlet& outlet, std::unique_ptr<char[]>& buffer, bool print)
        : print_(print),
          piece_(piece),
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
            // the piece's end leaves it no row at all. The NULs in it are that piece's too.
            const bool hasRows = piece_.first || reader_.SkipThroughLineEndBefore(piece_.end);
            reader_.TakeNulsBefore(reader_.BytesConsumed());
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

    // Unprinted, a row is only checked, and a chunk holds no text: its rows are told all the
    // same.
    void RepairRow(std::string_view row) {
        chunk_->AddRow();
        if (HasDataRowShape(row)) {
            RowFaults faults;
            bool asWritten;
            if (print_) {
                const PrintedRow printed =
                    PrintShapedDataRowAsWritten(chunk_->LineRoom(), row, lead_, &faults);
                chunk_->CommitLine(printed.end);
                asWritten = printed.asWritten;
            } else {
                asWritten = CheckShapedDataRow(row, lead_, &faults);
            }
            leadKnown_ = true;
            if (RowMayHoldFindings(reader_, asWritten)) [[unlikely]] {
                FindInRow(reader_, taker_, 0, row, true, asWritten, faults, kept_);
            }
            return;
        }
        chunk_->AddReplaced(row);
        if (!print_) {
            // Nothing to print: no zero row waits for its Lead.
        } else if (leadKnown_) {
            chunk_->CommitLine(PrintZeroDataRow(chunk_->LineRoom(), lead_));
        } else {
            chunk_->AddRowOfUnknownLead();
        }
        if (RowMayHoldFindings(reader_, true)) [[unlikely]] {
            FindInRow(reader_, taker_, 0, row, false, false, RowFaults(), kept_);
        }
    }

    // Findings kept in the chunk for telling, with their rows.
    class KeptFindings : public RepairProgress {
      public:
        explicit KeptFindings(PieceRows& rows) : rows_(rows) {}
        void Found(const Finding& finding) override { rows_.chunk_->AddFinding(finding); }

      private:
        PieceRows& rows_;
    };

    const bool print_;
    const RowPiece& piece_;
    std::unique_ptr<char[]>& buffer_;
    TextReader reader_;
    ChunkOutlet& outlet_;
    std::unique_ptr<PieceChunk> chunk_;
    RowTaker taker_;
    CarriedLead lead_;
    bool leadKnown_ = false;
    KeptFindings kept_{*this};
};

}  // namespace

void RepairPiece(const platform::InputFile& file, const RowPiece& piece, std::size_t lineWindow,
                 ChunkOutlet& outlet, std::unique_ptr<char[]>& buffer, bool print) {
    PieceRows(file, piece, lineWindow, outlet, buffer, print).Run();
}

}  // namespace tolvex
