#include "pieces_in_order.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "data_row_repair.h"
#include "errors.h"
#include "file_piece.h"
#include "platform/file_errors.h"
#include "platform/process_limits.h"
#include "zero_rows.h"

namespace tolvex {
namespace {

// More threads than this gain nothing: the copy is written by one, in order.
constexpr unsigned kMostThreads = 8;
constexpr std::size_t kChunksWaitingPerPiece = 2;

constexpr std::uint64_t kNoEnd = std::numeric_limits<std::uint64_t>::max();

// A piece to repair, and how far the rows of the pieces before it reach: no row begins before
// that but theirs.
struct TakenPiece {
    std::uint64_t index = 0;
    std::uint64_t rowsReach = 0;
};

// The pieces and their chunks between the threads that repair them and the one that writes
// them. Pieces are taken in order, at most `ahead` of them from the one being written on.
class PieceQueue {
  public:
    PieceQueue(std::uint64_t pieces, std::size_t ahead) : pieces_(pieces), slots_(ahead) {}

    // The next piece to repair, once it is near enough to the one being written; nothing when
    // every piece is taken or the run is stopped. The pieces taken before it were taken
    // before, so the reach it is given is that of pieces before it.
    std::optional<TakenPiece> Take() {
        std::unique_lock lock(mutex_);
        toWorkers_.wait(lock, [this] {
            return stopped_ || next_ >= pieces_ || next_ < writing_ + slots_.size();
        });
        if (stopped_ || next_ >= pieces_) {
            return std::nullopt;
        }
        return TakenPiece{next_++, rowsReach_};
    }

    std::unique_ptr<PieceChunk> Fresh() {
        {
            std::lock_guard lock(mutex_);
            if (!spare_.empty()) {
                std::unique_ptr<PieceChunk> chunk = std::move(spare_.back());
                spare_.pop_back();
                return chunk;
            }
        }
        return std::make_unique<PieceChunk>();
    }

    // False when the run is stopped: the piece is not wanted any more.
    bool Deliver(std::uint64_t piece, std::unique_ptr<PieceChunk> chunk) {
        std::unique_lock lock(mutex_);
        std::deque<std::unique_ptr<PieceChunk>>& slot = SlotOf(piece);
        toWorkers_.wait(lock, [&] { return stopped_ || slot.size() < kChunksWaitingPerPiece; });
        if (stopped_) {
            return false;
        }
        if (chunk->last) {
            // Where its last row ends; after the end of the data rows or an error, nothing of
            // the pieces after it is wanted.
            const bool ended = chunk->rowsEnded || chunk->error;
            rowsReach_ = ended ? kNoEnd : std::max(rowsReach_, chunk->endOffset);
        }
        slot.push_back(std::move(chunk));
        toWriter_.notify_one();
        return true;
    }

    // The next chunk of the piece being written, once it is there.
    std::unique_ptr<PieceChunk> Next() {
        std::unique_lock lock(mutex_);
        std::deque<std::unique_ptr<PieceChunk>>& slot = SlotOf(writing_);
        toWriter_.wait(lock, [&] { return !slot.empty(); });
        std::unique_ptr<PieceChunk> chunk = std::move(slot.front());
        slot.pop_front();
        toWorkers_.notify_all();
        return chunk;
    }

    void Recycle(std::unique_ptr<PieceChunk> chunk) {
        chunk->Clear();
        std::lock_guard lock(mutex_);
        spare_.push_back(std::move(chunk));
    }

    // The piece being written is written whole: the next one is.
    void Written() {
        std::lock_guard lock(mutex_);
        ++writing_;
        toWorkers_.notify_all();
    }

    void Stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        toWorkers_.notify_all();
    }

  private:
    std::deque<std::unique_ptr<PieceChunk>>& SlotOf(std::uint64_t piece) {
        return slots_[piece % slots_.size()];
    }

    std::mutex mutex_;
    std::condition_variable toWorkers_;
    std::condition_variable toWriter_;
    const std::uint64_t pieces_;
    std::uint64_t next_ = 0;     // the next piece to take
    std::uint64_t writing_ = 0;  // the piece being written
    std::uint64_t rowsReach_ = 0;
    bool stopped_ = false;
    std::vector<std::deque<std::unique_ptr<PieceChunk>>> slots_;  // a piece's, by its index
    std::vector<std::unique_ptr<PieceChunk>> spare_;
};

// Where the data rows lie and how they are cut.
struct PieceLayout {
    std::uint64_t start = 0;  // the first data row
    std::uint64_t pieceBytes = 0;
    std::uint64_t pieces = 0;
    std::size_t lineWindow = 0;

    RowPiece Piece(std::uint64_t i) const {
        const bool last = i + 1 == pieces;
        return {start + i * pieceBytes, last ? kNoEnd : start + (i + 1) * pieceBytes, i == 0};
    }
};

class PieceOutlet final : public ChunkOutlet {
  public:
    PieceOutlet(PieceQueue& queue, std::uint64_t piece) : queue_(queue), piece_(piece) {}
    std::unique_ptr<PieceChunk> Fresh() override { return queue_.Fresh(); }
    bool Deliver(std::unique_ptr<PieceChunk> chunk) override {
        return queue_.Deliver(piece_, std::move(chunk));
    }

  private:
    PieceQueue& queue_;
    std::uint64_t piece_;
};

// A piece that the rows before it reach through has no row, and one they reach into has its
// first row where they end: neither reads what those rows were read from again (a row of
// gigabytes is read once, by the piece it begins in). A piece whose repair could not even begin
// (no memory for its reader) ends the run there.
void RepairOrFail(const platform::InputFile& file, const PieceLayout& layout,
                  const TakenPiece& taken, PieceOutlet& outlet) {
    RowPiece piece = layout.Piece(taken.index);
    try {
        if (taken.rowsReach >= piece.end) {
            std::unique_ptr<PieceChunk> none = outlet.Fresh();
            none->last = true;
            outlet.Deliver(std::move(none));
            return;
        }
        if (taken.rowsReach > piece.start) {
            piece.start = taken.rowsReach;
            piece.first = true;  // it begins a row
        }
        RepairPiece(file, piece, layout.lineWindow, outlet);
    } catch (...) {
        std::unique_ptr<PieceChunk> failed = std::make_unique<PieceChunk>();
        failed->error = std::current_exception();
        failed->last = true;
        failed->endOffset = piece.start;
        outlet.Deliver(std::move(failed));
    }
}

// The threads that repair pieces, taking them in order until none is left; stopped and joined
// however the run ends.
class PieceWorkers {
  public:
    PieceWorkers(PieceQueue& queue, const platform::InputFile& file, const PieceLayout& layout,
                 unsigned count)
        : queue_(queue) {
        // As many as the system will start: one is enough to go on with, and with none the
        // caller repairs the rows in one pass.
        for (unsigned i = 0; i < count; ++i) {
            try {
                threads_.emplace_back([&queue, &file, layout] {
                    while (std::optional<TakenPiece> taken = queue.Take()) {
                        PieceOutlet outlet(queue, taken->index);
                        RepairOrFail(file, layout, *taken, outlet);
                    }
                });
            } catch (const std::system_error&) {
                if (threads_.empty()) {
                    throw;
                }
                break;
            }
        }
    }
    ~PieceWorkers() { StopAndJoin(); }
    PieceWorkers(const PieceWorkers&) = delete;
    PieceWorkers& operator=(const PieceWorkers&) = delete;

  private:
    void StopAndJoin() {
        queue_.Stop();
        for (std::thread& thread : threads_) {
            thread.join();
        }
        threads_.clear();
    }

    PieceQueue& queue_;
    std::vector<std::thread> threads_;
};

// What a printed row may take in the writer's buffer, its line end too: the one-pass run asks
// for that much room before each row.
constexpr std::size_t kRowRoom = kRepairedRowRoom + 2;

// Writes the chunks in order and tells their rows, as the one-pass run would have: each row is
// told before it is written, and the writer's buffer is written out before the very rows the
// one-pass run writes it out before, so that a failing write ends the run at the same row,
// with the same rows in the copy.
class ChunkWriter {
  public:
    ChunkWriter(TextReader& input, TextWriter& output, RepairProgress& progress)
        : input_(input),
          output_(output),
          progress_(progress),
          line_(input.LineNumber()),
          pieceLine_(line_) {}

    // Writes a chunk; true once the data rows have ended in it.
    bool Write(const PieceChunk& chunk) {
        chunk_ = &chunk;
        told_ = 0;
        next_ = 0;
        if (chunk.Rows() > 0) {
            input_.MoveTo(chunk.endOffset, line_ + chunk.Rows());
        }
        try {
            WriteRowsOfUnknownLead();
            WriteText();
            TellUpTo(chunk.Rows());  // an overflowing row, read but not written
        } catch (const IoFailure&) {
            input_.MoveTo(chunk.endOffset, line_ + told_);
            throw;
        }
        line_ += chunk.Rows();
        return chunk.last && EndPiece(chunk);
    }

  private:
    // Tells the rows of the chunk before `end` not told yet.
    void TellUpTo(std::int64_t end) {
        const std::vector<PieceChunk::Replaced>& replaced = chunk_->ReplacedRows();
        for (; told_ < end; ++told_) {
            progress_.RowRead(++count_);
            if (next_ < replaced.size() && replaced[next_].row == told_) {
                progress_.RowReplaced(line_ + told_ + 1, chunk_->ReplacedText(next_++));
            }
        }
    }

    void WriteRowsOfUnknownLead() {
        for (std::int64_t row = 0; row < chunk_->RowsOfUnknownLead(); ++row) {
            TellUpTo(row + 1);
            output_.CommitLine(PrintZeroDataRow(output_.LineRoom(kRepairedRowRoom), lead_));
        }
    }

    // The rows printed in the chunk, copied into the writer's buffer as many at a time as find
    // their room there: a row that begins `kRowRoom` or more before the buffer's end does (and,
    // at most that long, fits), and before the first that does not, the buffer is written out.
    void WriteText() {
        const std::string_view text = chunk_->Text();
        const std::vector<std::uint32_t>& ends = chunk_->LineEnds();
        const std::int64_t first = chunk_->RowsOfUnknownLead();  // the text's first row
        std::size_t written = 0;
        for (std::size_t next = 0; next < ends.size();) {
            const std::size_t room = output_.Room();
            if (room < kRowRoom) {
                TellUpTo(first + static_cast<std::int64_t>(next) + 1);
                output_.Flush();
                continue;
            }
            const std::size_t limit = written + (room - kRowRoom);
            std::size_t end = next + 1;
            while (end < ends.size() && ends[end - 1] <= limit) {
                ++end;
            }
            TellUpTo(first + static_cast<std::int64_t>(end));
            output_.Append(text.substr(written, ends[end - 1] - written));
            written = ends[end - 1];
            next = end;
        }
    }

    bool EndPiece(const PieceChunk& chunk) {
        if (chunk.leadKnown) {
            lead_ = chunk.lead;
        }
        if (chunk.error) {
            input_.MoveTo(chunk.endOffset, pieceLine_ + chunk.errorLine);
            std::rethrow_exception(chunk.error);
        }
        if (chunk.endMark) {
            progress_.StoppedAtEndMark(pieceLine_ + chunk.endMark->line,
                                       chunk.endMark->bytesNotRead);
        }
        pieceLine_ = line_;
        return chunk.rowsEnded;
    }

    TextReader& input_;
    TextWriter& output_;
    RepairProgress& progress_;
    CarriedLead lead_;
    std::int64_t count_ = 0;
    std::int64_t line_;       // of the last row of the chunks before
    std::int64_t pieceLine_;  // of the last row before the piece being written
    const PieceChunk* chunk_ = nullptr;
    std::int64_t told_ = 0;  // rows of the chunk told
    std::size_t next_ = 0;   // its next replaced row
};

std::optional<PieceLayout> LayoutOf(TextReader& input, const RunOptions& options) {
    const platform::InputFile& file = input.File();
    if (options.threads < 2 || !file.CanReadAt() || input.AtEnd()) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> size = file.Size();
    PieceLayout layout;
    layout.start = input.BytesConsumed();
    layout.pieceBytes = std::max<std::uint64_t>(options.pieceBytes, 1);
    layout.lineWindow = input.LineWindow();
    if (!size || *size <= layout.start || *size - layout.start <= layout.pieceBytes) {
        return std::nullopt;
    }
    layout.pieces = (*size - layout.start + layout.pieceBytes - 1) / layout.pieceBytes;
    return layout;
}

}  // namespace

bool RepairDataRowsInPieces(TextReader& input, TextWriter& output, RepairProgress& progress,
                            const RunOptions& options) {
    const std::optional<PieceLayout> layout = LayoutOf(input, options);
    if (!layout) {
        return false;
    }
    const auto threads = static_cast<unsigned>(
        std::min<std::uint64_t>({options.threads, kMostThreads, layout->pieces}));
    PieceQueue queue(layout->pieces, threads + 2);
    std::optional<PieceWorkers> workers;
    try {
        workers.emplace(queue, input.File(), *layout, threads);
    } catch (const std::system_error&) {
        return false;  // no thread could be started
    }
    progress.RowsStarted();
    ChunkWriter writer(input, output, progress);
    for (std::uint64_t piece = 0; piece < layout->pieces; ++piece) {
        bool ended = false;
        for (bool last = false; !last;) {
            // Between chunks: a chunk holds half a megabyte of rows at most. The
            // workers stop with the queue when this leaves the loop.
            StopIfCancelled(options.cancel);
            std::unique_ptr<PieceChunk> chunk = queue.Next();
            last = chunk->last;
            ended = writer.Write(*chunk);
            queue.Recycle(std::move(chunk));
        }
        queue.Written();
        if (ended) {
            break;
        }
    }
    return true;
}

unsigned ProcessorCores() {
    return platform::UsableCores();
}

unsigned ThreadsPerRun(unsigned runsAtOnce) {
    return std::max(1u, ProcessorCores() / std::max(runsAtOnce, 1u));
}

}  // namespace tolvex
