#include "data_section.h"

#include <optional>

#include "data_row_repair.h"
#include "errors.h"
#include "zero_rows.h"

namespace tolvex {

std::string_view RowTaker::Take(TextReader& input) {
    const std::string_view front = input.NextLine();
    return input.LineGoesOn() ? TakeLong(input, front) : front;
}

std::string_view RowTaker::TakeLong(TextReader& input, std::string_view front) {
    front_.assign(front);
    longRow_.Clear();
    longRow_.Take(front);
    while (longRow_.NeedsMore()) {
        const std::string_view piece = input.MoreOfLine();
        if (piece.empty()) {
            break;
        }
        longRow_.Take(piece);
    }
    input.SkipRestOfLine();
    return longRow_.HasShape() ? longRow_.StandIn() : std::string_view(front_);
}

static_assert(kRepairedRowRoom <= TextWriter::kLineRoomLimit);

// Each row is printed straight into the writer's buffer, from the line where the reader holds
// it: no row is copied on its way through. A row of the wrong shape is told to the observer
// with its line; a row of the right shape costs nothing more than its repair.
void RepairDataRows(TextReader& input, TextWriter& output, RepairProgress& progress,
                    const std::atomic<bool>* cancel) {
    CarriedLead lead;
    std::int64_t count = 0;
    RowTaker taker;
    progress.RowsStarted();
    do {
        StopIfCancelled(cancel);
        if (input.AtEnd()) {
            // Only possible on the first pass: nothing follows the heading line. The one row of
            // an empty data section is the zero row (zero_rows.h); it is no row of the file,
            // and no replaced row either.
            progress.RowRead(++count);
            output.CommitLine(PrintZeroDataRow(output.LineRoom(kRepairedRowRoom), lead));
            continue;
        }
        const std::string_view line = taker.Take(input);
        progress.RowRead(++count);
        char* room = output.LineRoom(kRepairedRowRoom);
        if (HasDataRowShape(line)) {
            output.CommitLine(PrintShapedDataRow(room, line, lead));
            continue;
        }
        progress.RowReplaced(input.LineNumber(), line);
        output.CommitLine(PrintZeroDataRow(room, lead));
    } while (!input.AtEnd());
    if (std::optional<TextReader::EndMark> mark = input.EndMarkBeforeMoreData()) {
        progress.StoppedAtEndMark(mark->line, mark->bytesNotRead);
    }
}

}  // namespace tolvex
