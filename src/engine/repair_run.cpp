#include "repair_run.h"

#include <algorithm>
#include <optional>

#include "data_row_repair.h"
#include "data_section.h"
#include "errors.h"
#include "info_line.h"
#include "pieces_in_order.h"
#include "strops.h"
#include "zero_rows.h"

namespace tolvex {
namespace {

constexpr std::string_view kTranslatedMark = "Translated";
constexpr std::string_view kRepairedMark = "Repaired";

// The refusal marks looked for in a line given in pieces, across the pieces' edges too.
class RefusalMarks {
  public:
    void Look(std::string_view piece) {
        const std::size_t keep = kTranslatedMark.size() - 1;
        std::string across = tail_;
        across.append(piece.substr(0, keep));
        Find(across);
        Find(piece);
        tail_.append(piece.substr(piece.size() - std::min(piece.size(), keep)));
        tail_.erase(0, tail_.size() - std::min(tail_.size(), keep));
    }
    RepairOutcome Outcome() const {
        return translated_ ? RepairOutcome::RefusedTranslated
               : repaired_ ? RepairOutcome::RefusedRepaired
                           : RepairOutcome::Completed;
    }

  private:
    void Find(std::string_view text) {
        translated_ = translated_ || text.find(kTranslatedMark) != std::string_view::npos;
        repaired_ = repaired_ || text.find(kRepairedMark) != std::string_view::npos;
    }

    std::string tail_;  // the last bytes so far, too few to hold a mark
    bool translated_ = false;
    bool repaired_ = false;
};

// The title line: refused when it holds "Translated", or else "Repaired", anywhere; otherwise
// written behind "Repaired ". A title that fits the window is checked before anything is
// written. A longer one cannot be held until it is checked: it is written as it is read and
// checked as it goes, and only then is the run started.
RepairOutcome CopyTitle(TextReader& input, TextWriter& output, RepairProgress& progress) {
    RefusalMarks marks;
    const std::string_view title = input.NextLine();
    marks.Look(title);
    if (!input.LineGoesOn()) {
        if (marks.Outcome() != RepairOutcome::Completed) {
            return marks.Outcome();
        }
        progress.RunStarted();
        output.Write("Repaired ");
        output.WriteLine(title);
        return RepairOutcome::Completed;
    }
    output.Write("Repaired ");
    output.Write(title);
    for (std::string_view piece = input.MoreOfLine(); !piece.empty(); piece = input.MoreOfLine()) {
        marks.Look(piece);
        output.Write(piece);
    }
    if (marks.Outcome() == RepairOutcome::Completed) {
        progress.RunStarted();
        output.EndLine();
    }
    return marks.Outcome();
}

void RewriteInfo(TextReader& input, TextWriter& output) {
    InfoLineRewriter rewriter(output);
    rewriter.Take(input.NextLine());
    for (std::string_view piece = input.MoreOfLine(); !piece.empty(); piece = input.MoreOfLine()) {
        rewriter.Take(piece);
    }
    rewriter.Finish();
    output.EndLine();
}

// A line copied whole, in the pieces it is read in; its front is given back, valid until the
// reader is used again.
std::string_view CopyLine(TextReader& input, TextWriter& output) {
    const std::string_view front = input.NextLine();
    output.Write(front);
    if (!input.LineGoesOn()) {
        output.EndLine();
        return front;
    }
    for (std::string_view piece = input.MoreOfLine(); !piece.empty(); piece = input.MoreOfLine()) {
        output.Write(piece);
    }
    output.EndLine();
    return {};
}

// What the lines before the data rows tell of the file's damage as they are read: NUL bytes in
// them, and how the file ends when it ends before its data rows. Of those endings only the
// first is told: a file that ends within the five lines before the numbered section, a
// numbered section that no empty line ends, nothing after the heading line. An empty file is
// told as such (DataFileEmpty) and nothing else.
class HeaderAccount {
  public:
    HeaderAccount(TextReader& input, RepairProgress& progress)
        : input_(input), progress_(progress) {}

    // Before a line of the header is read: whether the file has ended, and where.
    bool Ended() {
        if (!endedAt_ && input_.Exhausted()) {
            endedAt_ = input_.LineNumber();
        }
        return endedAt_.has_value();
    }
    // The file ended before the numbered section.
    void TellShortHeader() {
        if (Ended() && input_.BytesConsumed() > 0) {
            Tell(DamageKind::ShortHeader, *endedAt_);
        }
    }
    // The numbered section, of `rows` rows, ended with the file; `hint` is a line of it that
    // holds no number.
    void TellNumberedSectionEnded(std::int64_t rows, std::int64_t hint) {
        if (Ended() && !told_ && rows > 0) {
            Finding finding;
            finding.hintLine = hint;
            Tell(DamageKind::NoDataSection, *endedAt_, finding);
        }
    }
    // The numbered section, ended by its empty line, held rows of the shape of data rows:
    // `finding` says how many and where.
    void TellRowsNumbered(Finding finding) {
        finding.kind = DamageKind::RowsNumbered;
        progress_.Found(finding);
    }
    // The line copied as the heading line, whose front is `front`.
    void CheckHeading(std::string_view front) {
        std::string_view start = front;
        while (!start.empty() && IsBlank(start.front())) {
            start.remove_prefix(1);
        }
        const bool numberFirst = !start.empty() && (IsDigit(start.front()) || start.front() == '-');
        if (!endedAt_ && numberFirst && HasDataRowShape(front)) {
            Finding finding;
            finding.text = front;
            Tell(DamageKind::NoHeading, input_.LineNumber(), finding);
        }
    }
    // Before the data rows: nothing is left for them.
    void TellNoDataRows() {
        if (input_.BytesConsumed() > 0 && !told_ && input_.AtEnd()) {
            Tell(DamageKind::NoDataRows, endedAt_.value_or(input_.LineNumber()));
        }
    }
    // After a line of the header: the NUL bytes it holds.
    void TellNuls() {
        if (!input_.HasNuls() || endedAt_) {
            return;
        }
        input_.SkipRestOfLine();
        if (const std::optional<TextReader::NulSpan> nuls =
                input_.TakeNulsBefore(input_.BytesConsumed())) {
            Finding finding;
            finding.offset = nuls->offset;
            finding.end = nuls->end;
            finding.bytes = nuls->count;
            progress_.Found(Told(DamageKind::NulBytes, input_.LineNumber(), finding));
            if (nuls->count >= kLostClusterBytes) {
                progress_.Found(Told(DamageKind::LostCluster, input_.LineNumber(), finding));
            }
        }
    }

  private:
    static Finding Told(DamageKind kind, std::int64_t line, Finding finding) {
        finding.kind = kind;
        finding.line = line;
        return finding;
    }
    void Tell(DamageKind kind, std::int64_t line, const Finding& finding = {}) {
        told_ = told_ || kind != DamageKind::NoHeading;
        progress_.Found(Told(kind, line, finding));
    }

    TextReader& input_;
    RepairProgress& progress_;
    std::optional<std::int64_t> endedAt_;  // the lines the file has, once it has ended
    bool told_ = false;                    // an ending is told
};

// The number a row of the numbered section keeps: only as much of the row is read as it takes.
std::int32_t RowNumber(TextReader& input, std::string_view front) {
    IntegerCutter number;
    for (bool more = number.Take(front); more;) {
        const std::string_view piece = input.MoreOfLine();
        if (piece.empty()) {
            break;
        }
        more = number.Take(piece);
    }
    return number.Value();
}

// A row of the numbered section that is a data row: of its shape, with a data row's dozen
// separators rather than a numbered row's two.
bool LooksLikeDataRow(std::string_view front) {
    constexpr std::ptrdiff_t kSeparatorsAtLeast = 10;
    return HasDataRowShape(front) &&
           std::count(front.begin(), front.end(), ',') >= kSeparatorsAtLeast;
}

// Every row up to the first empty line becomes a zero row; that empty line is consumed. A file
// without one has nothing but this section, which may be all of a large file.
void ReplaceNumberedSection(TextReader& input, TextWriter& output, HeaderAccount& account,
                            const std::atomic<bool>* cancel) {
    std::string row;
    std::int64_t rows = 0;
    Finding dataRows;  // of the shape of data rows: the section ran on past its end
    for (;;) {
        StopIfCancelled(cancel);
        const bool ended = account.Ended();
        const std::string_view line = input.NextLine();
        if (line.empty()) {
            if (ended) {
                account.TellNumberedSectionEnded(rows, dataRows.hintLine);
            } else if (dataRows.rows > 0) {
                account.TellRowsNumbered(dataRows);
            }
            account.TellNuls();
            return;
        }
        ++rows;
        if (dataRows.hintLine == 0 && std::none_of(line.begin(), line.end(), IsDigit)) {
            dataRows.hintLine = input.LineNumber();
        }
        if (LooksLikeDataRow(line)) {
            dataRows.line = dataRows.rows++ == 0 ? input.LineNumber() : dataRows.line;
            dataRows.lastLine = input.LineNumber();
        }
        row.clear();
        AppendZeroRow(row, RowNumber(input, line));
        output.WriteLine(row);
        account.TellNuls();
    }
}

}  // namespace

RepairOutcome TitleRefusal(std::string_view title) {
    RefusalMarks marks;
    marks.Look(title);
    return marks.Outcome();
}

std::string_view RefusalMessage(RepairOutcome outcome) {
    switch (outcome) {
        case RepairOutcome::RefusedTranslated:
            return "Can not repair a translated file";
        case RepairOutcome::RefusedRepaired:
            return "Can not repair a repaired file";
        case RepairOutcome::RefusedNotDataFile:
            return "Can not repair a file that is not a data file";
        case RepairOutcome::Completed:
            break;
    }
    return {};
}

RepairOutcome RepairFile(TextReader& input, TextWriter& output, RepairProgress& progress,
                         const RunOptions& options) {
    const RepairOutcome title = CopyTitle(input, output, progress);
    if (title != RepairOutcome::Completed) {
        return title;
    }
    HeaderAccount account(input, progress);
    account.TellNuls();
    account.Ended();
    RewriteInfo(input, output);
    account.TellNuls();
    for (int i = 0; i < 3; ++i) {
        account.Ended();
        CopyLine(input, output);
        account.TellNuls();
    }
    account.TellShortHeader();
    ReplaceNumberedSection(input, output, account, options.cancel);
    output.EndLine();
    account.Ended();
    account.CheckHeading(CopyLine(input, output));
    account.TellNuls();
    if (input.BytesConsumed() == 0) {
        progress.DataFileEmpty();
    } else {
        account.TellNoDataRows();
    }
    if (!RepairDataRowsInPieces(input, output, progress, options)) {
        RepairDataRows(input, output, progress, options.cancel, !options.checkOnly);
    }
    // The last moment a cancellation can keep the copy from its name.
    StopIfCancelled(options.cancel);
    progress.Committing();
    input.Close();
    if (options.placeCopy) {
        output.Close();
    } else {
        output.Flush();
    }
    progress.RunFinished();
    return RepairOutcome::Completed;
}

}  // namespace tolvex
