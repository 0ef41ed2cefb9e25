#include "repair_run.h"

#include "data_row.h"
#include "format.h"
#include "strops.h"

namespace tolvex {
namespace {

constexpr int kInfoFields = 11;
constexpr int kZeroedCountField = 6;
constexpr int kZeroedAmountField = 11;

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The text before the first comma (empty when there is none), removed with its comma.
std::string_view CutInfoField(std::string_view& rest) {
    rest = TrimBlanks(rest);
    std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
        return {};
    }
    std::string_view field = rest.substr(0, comma);
    rest.remove_prefix(comma + 1);
    return field;
}

void CopyHeaderLines(TextReader& input, TextWriter& output, std::string& line) {
    for (int i = 0; i < 3; ++i) {
        input.ReadLine(line);
        output.WriteLine(line);
    }
}

// Every row up to the first empty line becomes a zero row; that empty line is consumed.
void ReplaceNumberedSection(TextReader& input, TextWriter& output, std::string& line,
                            std::string& row) {
    for (;;) {
        input.ReadLine(line);
        if (line.empty()) {
            return;
        }
        std::string_view rest = line;
        row.clear();
        AppendZeroRow(row, CutInteger(rest));
        output.WriteLine(row);
    }
}

static_assert(kRepairedRowRoom <= TextWriter::kLineRoomLimit);

// Each row is printed straight into the writer's buffer, from the line where the reader holds
// it: no row is copied on its way through. A row of the wrong shape is told to the observer
// with its line; a row of the right shape costs nothing more than its repair.
void RepairDataRows(TextReader& input, TextWriter& output, RepairProgress& progress) {
    CarriedLead lead;
    std::int64_t count = 0;
    std::string filler;
    progress.RowsStarted();
    do {
        std::string_view line;
        // Only possible on the first pass: nothing follows the heading line. The filler row
        // is no row of the file, and no replaced row either.
        const bool fromFile = !input.AtEnd();
        if (fromFile) {
            line = input.NextLine();
        } else {
            filler = FillerRow(lead.Value());
            line = filler;
        }
        progress.RowRead(++count);
        char* room = output.LineRoom(kRepairedRowRoom);
        if (HasDataRowShape(line)) {
            output.CommitLine(PrintShapedDataRow(room, line, lead));
            continue;
        }
        if (fromFile) {
            progress.RowReplaced(input.LineNumber(), line);
        }
        output.CommitLine(PrintZeroDataRow(room, lead));
    } while (!input.AtEnd());
    if (std::optional<TextReader::EndMark> mark = input.EndMarkBeforeMoreData()) {
        progress.StoppedAtEndMark(mark->line, mark->bytesNotRead);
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

std::string RewriteInfoLine(std::string_view line) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out += CutToken(line);
        out += i < 3 ? " " : ", ";
    }
    if (!line.empty()) {
        line.remove_prefix(1);
    }
    for (int field = 1; field <= kInfoFields; ++field) {
        std::string_view text = CutInfoField(line);
        if (field == kZeroedCountField) {
            out += "0";
        } else if (field == kZeroedAmountField) {
            out += "0.00";
        } else {
            out += text;
        }
        out += ", ";
    }
    out += TrimBlanks(line);
    return out;
}

void AppendZeroRow(std::string& out, std::int32_t number) {
    AppendInteger(out, number);
    out +=
        ", 0.0, 0.0, 0.0000, 0.0000, 0.0000, 0.0000, 0.000, 0.000, 0000000000.000, "
        "0000000000.000,  0.0,  0.0, 0.0000, 0.0000, 0.0000, 0.0000, 0.000, 0.000, "
        "0000000000.000, 0000000000.000,   00.0,   00.0";
}

std::string FillerRow(const Extended& lead) {
    std::string text;
    AppendFixed(text, lead, 0, 3);
    text += ", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0";
    return text;
}

RepairOutcome RepairFile(TextReader& input, TextWriter& output, RepairProgress& progress) {
    std::string line;
    std::string row;
    input.ReadLine(line);
    if (line.find("Translated") != std::string::npos) {
        return RepairOutcome::RefusedTranslated;
    }
    if (line.find("Repaired") != std::string::npos) {
        return RepairOutcome::RefusedRepaired;
    }
    progress.RunStarted();
    output.Write("Repaired ");
    output.WriteLine(line);
    input.ReadLine(line);
    output.WriteLine(RewriteInfoLine(line));
    CopyHeaderLines(input, output, line);
    ReplaceNumberedSection(input, output, line, row);
    input.ReadLine(line);
    output.EndLine();
    output.WriteLine(line);
    RepairDataRows(input, output, progress);
    input.Close();
    output.Close();
    progress.RunFinished();
    return RepairOutcome::Completed;
}

}  // namespace tolvex
