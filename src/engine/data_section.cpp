#include "data_section.h"

#include <optional>

#include "data_row_repair.h"
#include "errors.h"
#include "zero_rows.h"

namespace tolvex {

std::string_view RowTaker::Take(TextReader& input) {
    const std::string_view front = input.NextLine();
    long_ = input.LineGoesOn();
    return long_ ? TakeLong(input, front) : front;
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

void FindInRow(TextReader& input, const RowTaker& taker, std::int64_t line, std::string_view row,
               bool shaped, bool asWritten, const RowFaults& faults, RepairProgress& progress) {
    Finding finding;
    finding.line = line;
    // A long row is shown by its front, not by the stand-in it was repaired from.
    finding.text = taker.TookLong() ? taker.Front() : row;
    auto tell = [&](DamageKind kind) {
        finding.kind = kind;
        progress.Found(finding);
    };
    // Shorter than a data row: of the wrong shape, or with fewer fields. A row longer than the
    // window is read through its stand-in, which is not looked at: it is no short row.
    bool shortRow = !shaped && !row.empty() && !taker.TookLong();
    if (shaped && !asWritten && !taker.TookLong()) {
        finding.faults = faults;
        shortRow = finding.faults.FewerFields();
        if (finding.faults.FewerFields()) {
            tell(DamageKind::FewerFields);
        }
        if (!finding.faults.notNumber.empty()) {
            tell(DamageKind::NotANumber);
        }
        if (finding.faults.quoted) {
            tell(DamageKind::Quoted);
        }
        if (finding.faults.flagsNotTF > 0) {
            tell(DamageKind::FlagNotTF);
        }
    }
    if (!input.LastLineEnded() && shortRow) {
        tell(DamageKind::CutRow);
    }
    if (const std::optional<TextReader::NulSpan> nuls =
            input.TakeNulsBefore(input.BytesConsumed())) {
        finding.offset = nuls->offset;
        finding.end = nuls->end;
        finding.bytes = nuls->count;
        tell(DamageKind::NulBytes);
        if (nuls->count >= kLostClusterBytes) {
            tell(DamageKind::LostCluster);
        }
    }
}

static_assert(kRepairedRowRoom <= TextWriter::kLineRoomLimit);

namespace {

// A row's repair printed into the writer (kPrint), or only read and checked, for a run whose
// copy goes nowhere: the same rows, Lead, findings and errors either way.
template <bool kPrint>
void DataRows(TextReader& input, TextWriter& output, RepairProgress& progress,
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
            if constexpr (kPrint) {
                output.CommitLine(PrintZeroDataRow(output.LineRoom(kRepairedRowRoom), lead));
            }
            continue;
        }
        const std::string_view line = taker.Take(input);
        progress.RowRead(++count);
        if (HasDataRowShape(line)) {
            RowFaults faults;
            bool asWritten;
            if constexpr (kPrint) {
                const PrintedRow printed = PrintShapedDataRowAsWritten(
                    output.LineRoom(kRepairedRowRoom), line, lead, &faults);
                output.CommitLine(printed.end);
                asWritten = printed.asWritten;
            } else {
                asWritten = CheckShapedDataRow(line, lead, &faults);
            }
            if (RowMayHoldFindings(input, asWritten)) [[unlikely]] {
                FindInRow(input, taker, input.LineNumber(), line, true, asWritten, faults,
                          progress);
            }
            continue;
        }
        progress.RowReplaced(input.LineNumber(), line);
        if constexpr (kPrint) {
            output.CommitLine(PrintZeroDataRow(output.LineRoom(kRepairedRowRoom), lead));
        }
        if (RowMayHoldFindings(input, true)) [[unlikely]] {
            FindInRow(input, taker, input.LineNumber(), line, false, false, RowFaults(), progress);
        }
    } while (!input.AtEnd());
    if (std::optional<TextReader::EndMark> mark = input.EndMarkBeforeMoreData()) {
        progress.StoppedAtEndMark(mark->line, mark->bytesNotRead);
    }
}

}  // namespace

// Each row is printed straight into the writer's buffer, from the line where the reader holds
// it: no row is copied on its way through. A row of the wrong shape is told to the observer
// with its line; a row of the right shape costs nothing more than its repair.
void RepairDataRows(TextReader& input, TextWriter& output, RepairProgress& progress,
                    const std::atomic<bool>* cancel, bool print) {
    if (print) {
        DataRows<true>(input, output, progress, cancel);
    } else {
        DataRows<false>(input, output, progress, cancel);
    }
}

}  // namespace tolvex
