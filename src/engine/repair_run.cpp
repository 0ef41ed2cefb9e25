#include "repair_run.h"

#include <algorithm>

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

// A line copied whole, in the pieces it is read in.
void CopyLine(TextReader& input, TextWriter& output) {
    output.Write(input.NextLine());
    for (std::string_view piece = input.MoreOfLine(); !piece.empty(); piece = input.MoreOfLine()) {
        output.Write(piece);
    }
    output.EndLine();
}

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

// Every row up to the first empty line becomes a zero row; that empty line is consumed. A file
// without one has nothing but this section, which may be all of a large file.
void ReplaceNumberedSection(TextReader& input, TextWriter& output,
                            const std::atomic<bool>* cancel) {
    std::string row;
    for (;;) {
        StopIfCancelled(cancel);
        const std::string_view line = input.NextLine();
        if (line.empty()) {
            return;
        }
        row.clear();
        AppendZeroRow(row, RowNumber(input, line));
        output.WriteLine(row);
    }
}

}  // namespace

std::string_view RefusalMessage(RepairOutcome outcome) {
    switch (outcome) {
        case RepairOutcome::RefusedTranslated:
            return "Can not repair a translated file";
        case RepairOutcome::RefusedRepaired:
            return "Can not repair a repaired file";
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
    RewriteInfo(input, output);
    for (int i = 0; i < 3; ++i) {
        CopyLine(input, output);
    }
    ReplaceNumberedSection(input, output, options.cancel);
    output.EndLine();
    CopyLine(input, output);
    if (input.BytesConsumed() == 0) {
        progress.DataFileEmpty();
    }
    if (!RepairDataRowsInPieces(input, output, progress, options)) {
        RepairDataRows(input, output, progress, options.cancel);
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
