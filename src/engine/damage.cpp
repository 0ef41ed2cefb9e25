#include "damage.h"

#include <cstdio>

namespace tolvex {
namespace {

std::string Grouped(std::int64_t number) {
    return GroupedThousands(static_cast<std::uint64_t>(number < 0 ? 0 : number));
}

// "(line 44)", "(lines 45, 98 and 3 more)".
std::string LinesNamed(std::int64_t count, const std::vector<std::int64_t>& first) {
    std::string text = first.size() == 1 ? "(line " : "(lines ";
    for (std::size_t i = 0; i < first.size(); ++i) {
        text += (i > 0 ? ", " : "") + Grouped(first[i]);
    }
    const std::int64_t more = count - static_cast<std::int64_t>(first.size());
    if (more > 0) {
        text += " and " + Grouped(more) + " more";
    }
    return text + ")";
}

std::string LinesNamed(const Damage::Lines& lines) {
    return LinesNamed(lines.count, lines.first);
}

// "1 row", "36 rows".
std::string Rows(std::int64_t count) {
    return Grouped(count) + (count == 1 ? " row" : " rows");
}

// More than half of the rows that came from the file.
bool Most(std::int64_t count, const Damage& damage) {
    return damage.RowsOfTheFile() > 0 && 2 * count > damage.RowsOfTheFile();
}

// Why the copy's data section holds nothing of the file, when it does not.
std::string HeaderClause(const Damage& damage) {
    if (damage.headerEndsAt) {
        const std::int64_t lines = *damage.headerEndsAt;
        return "the file has only " + Grouped(lines) + (lines == 1 ? " line" : " lines") +
               ", fewer than its header needs: the copy holds no data row of it";
    }
    if (damage.numberedUpTo) {
        std::string text =
            "no empty line ends the numbered section: it runs from line 6 to the end of the file "
            "(line " +
            Grouped(*damage.numberedUpTo) +
            "), and the copy holds every row of it as a numbered zero row";
        if (damage.numberedHint > 0) {
            text += "; line " + Grouped(damage.numberedHint) + " holds no number";
        }
        return text;
    }
    if (damage.noRowsAfter) {
        return "no data row follows line " + Grouped(*damage.noRowsAfter) +
               ": the copy's only data row is the filler row";
    }
    return {};
}

std::string NulClause(const Damage& damage) {
    if (damage.nulLines.count == 1) {
        return Grouped(static_cast<std::int64_t>(damage.nulBytes)) + " NUL " +
               (damage.nulBytes == 1 ? "byte" : "bytes") + " at offset " +
               GroupedThousands(damage.firstNulOffset) + " " + LinesNamed(damage.nulLines);
    }
    return Grouped(static_cast<std::int64_t>(damage.nulBytes)) + " NUL bytes in " +
           Grouped(damage.nulLines.count) + " lines " + LinesNamed(damage.nulLines);
}

std::string LostClusterClause(const Damage& damage) {
    const bool one = damage.lostClusters.count == 1;
    return std::string(one ? "a lost cluster " : "lost clusters ") +
           LinesNamed(damage.lostClusters) + ": the rows that stood there are lost, and " +
           (one ? "its line joins" : "each line joins") + " what is left of the rows around it";
}

}  // namespace

void Damage::Lines::Add(std::int64_t line) {
    if (!first.empty() && first.back() == line) {
        return;  // one row, told of more than once
    }
    ++count;
    if (first.size() < kLinesNamed) {
        first.push_back(line);
    }
}

void Damage::RowReplaced(std::int64_t line) {
    ++replaced;
    if (firstLines.size() < kLinesNamed) {
        firstLines.push_back(line);
    }
}

void Damage::Add(const Finding& finding) {
    switch (finding.kind) {
        case DamageKind::FewerFields:
        case DamageKind::NotANumber:
            fieldsLost.Add(finding.line);
            break;
        case DamageKind::Quoted:
            quoted.Add(finding.line);
            break;
        case DamageKind::FlagNotTF:
            flagsNotTF.Add(finding.line);
            break;
        case DamageKind::CutRow:
            cutRow = finding.line;
            break;
        case DamageKind::NulBytes:
            if (nulLines.count == 0) {
                firstNulOffset = finding.offset;
            }
            nulLines.Add(finding.line);
            nulBytes += finding.bytes;
            break;
        case DamageKind::LostCluster:
            lostClusters.Add(finding.line);
            break;
        case DamageKind::ShortHeader:
            headerEndsAt = finding.line;
            break;
        case DamageKind::NoDataSection:
            numberedUpTo = finding.line;
            numberedHint = finding.hintLine;
            break;
        case DamageKind::RowsNumbered:
            rowsNumbered = finding.rows;
            rowsNumberedFrom = finding.line;
            rowsNumberedTo = finding.lastLine;
            numberedHint = finding.hintLine;
            break;
        case DamageKind::NoHeading:
            headingIsRow = finding.line;
            break;
        case DamageKind::NoDataRows:
            noRowsAfter = finding.line;
            break;
    }
}

bool Damage::Any() const {
    return replaced > 0 || markLine.has_value() || emptyFile || quoted.count > 0 ||
           flagsNotTF.count > 0 || nulLines.count > 0 || cutRow.has_value() || rowsNumbered > 0 ||
           headerEndsAt.has_value() || numberedUpTo.has_value() || headingIsRow.has_value() ||
           noRowsAfter.has_value() || Most(fieldsLost.count, *this);
}

std::string GroupedThousands(std::uint64_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped;
}

std::string DamageSummary(const std::string& name, const Damage& damage) {
    if (damage.emptyFile) {
        return name + " is empty: " + kEmptyFileDetail;
    }
    return name + ": " + DamageText(damage);
}

std::vector<std::string> DamageClauses(const Damage& damage) {
    if (damage.emptyFile) {
        return {std::string("The data file is empty: ") + kEmptyFileDetail};
    }
    std::vector<std::string> clauses;
    if (std::string header = HeaderClause(damage); !header.empty()) {
        clauses.push_back(std::move(header));
    }
    if (damage.rowsNumbered > 0) {
        std::string text = Rows(damage.rowsNumbered) + " of the shape of data rows (lines " +
                           Grouped(damage.rowsNumberedFrom) + " to " +
                           Grouped(damage.rowsNumberedTo) +
                           ") are in the numbered section, which no empty line ended before "
                           "them: the copy holds them as numbered zero rows";
        if (damage.numberedHint > 0) {
            text += "; line " + Grouped(damage.numberedHint) + " holds no number";
        }
        clauses.push_back(std::move(text));
    }
    if (damage.replaced > 0) {
        clauses.push_back(Grouped(damage.replaced) + " of " + Grouped(damage.rows) +
                          " data rows replaced by zero rows " +
                          LinesNamed(damage.replaced, damage.firstLines));
    }
    if (damage.headingIsRow) {
        clauses.push_back("line " + Grouped(*damage.headingIsRow) +
                          ", copied as the heading line, is a data row: the heading line is "
                          "missing, and that row is not repaired");
    }
    if (Most(damage.fieldsLost.count, damage)) {
        clauses.push_back(Rows(damage.fieldsLost.count) +
                          " with fields missing or not numbers, read as 0 " +
                          LinesNamed(damage.fieldsLost));
    }
    if (damage.quoted.count > 0) {
        clauses.push_back("fields in double quotes in " + Rows(damage.quoted.count) + " " +
                          LinesNamed(damage.quoted));
    }
    if (damage.flagsNotTF.count > 0) {
        clauses.push_back("flags that are not T or F, read as F, in " +
                          Rows(damage.flagsNotTF.count) + " " + LinesNamed(damage.flagsNotTF));
    }
    if (damage.nulLines.count > 0) {
        clauses.push_back(NulClause(damage));
    }
    if (damage.lostClusters.count > 0) {
        clauses.push_back(LostClusterClause(damage));
    }
    if (damage.cutRow) {
        clauses.push_back("the last row (line " + Grouped(*damage.cutRow) +
                          ") has no line end and is cut short: the file may still be being "
                          "written, or was cut");
    }
    if (damage.markLine) {
        clauses.push_back(
            "stopped at line " + Grouped(*damage.markLine) + " (0x1A at the start of a row); " +
            (damage.bytesNotRead ? GroupedThousands(*damage.bytesNotRead) + " bytes not read"
                                 : std::string("the rest not read")));
    }
    return clauses;
}

std::string DamageText(const Damage& damage) {
    std::string text;
    for (const std::string& clause : DamageClauses(damage)) {
        text += (text.empty() ? "" : "; ") + clause;
    }
    return text;
}

Verdict VerdictOf(const Damage& damage) {
    if (!SuspectReason(damage).empty()) {
        return Verdict::Suspect;
    }
    return damage.Any() ? Verdict::Damaged : Verdict::Clean;
}

std::string_view VerdictWord(Verdict verdict) {
    switch (verdict) {
        case Verdict::Clean:
            return "clean";
        case Verdict::Damaged:
            return "damaged";
        case Verdict::Suspect:
            break;
    }
    return "suspect";
}

std::string SuspectReason(const Damage& damage) {
    const std::int64_t rows = damage.RowsOfTheFile();
    auto ofRows = [&](std::int64_t count) {
        return " (" + Grouped(count) + " of " + Grouped(rows) + ")";
    };
    if (damage.emptyFile || damage.headerEndsAt || damage.numberedUpTo || damage.noRowsAfter) {
        return "the copy holds no data row of the file";
    }
    if (damage.rowsNumbered > 0 && 2 * damage.rowsNumbered > damage.rowsNumbered + rows) {
        return "most data rows (" + Grouped(damage.rowsNumbered) + " of " +
               Grouped(damage.rowsNumbered + rows) +
               ") are in the numbered section, and became numbered zero rows";
    }
    if (Most(damage.replaced, damage)) {
        return "most data rows" + ofRows(damage.replaced) + " were replaced by zero rows";
    }
    if (Most(damage.fieldsLost.count, damage)) {
        return "most data rows" + ofRows(damage.fieldsLost.count) +
               " have fields missing or not numbers, read as 0";
    }
    if (Most(damage.flagsNotTF.count, damage)) {
        return "the flags of most data rows" + ofRows(damage.flagsNotTF.count) +
               " are not T or F, and read as F";
    }
    return {};
}

std::string_view DamageKindName(DamageKind kind) {
    switch (kind) {
        case DamageKind::FewerFields:
            return "fewer-fields";
        case DamageKind::NotANumber:
            return "not-a-number";
        case DamageKind::Quoted:
            return "quoted";
        case DamageKind::FlagNotTF:
            return "flag";
        case DamageKind::CutRow:
            return "cut-row";
        case DamageKind::NulBytes:
            return "nul-bytes";
        case DamageKind::LostCluster:
            return "lost-cluster";
        case DamageKind::ShortHeader:
            return "short-header";
        case DamageKind::NoDataSection:
            return "no-data-section";
        case DamageKind::RowsNumbered:
            return "rows-numbered";
        case DamageKind::NoHeading:
            return "no-heading";
        case DamageKind::NoDataRows:
            break;
    }
    return "no-data-rows";
}

std::string FindingDetail(const Finding& finding) {
    const RowFaults& faults = finding.faults;
    switch (finding.kind) {
        case DamageKind::FewerFields:
            return std::to_string(faults.numbers) + " of 11 numbers and " +
                   std::to_string(faults.flags) + " of 2 flags: " + ReplacedRowDetail(finding.text);
        case DamageKind::NotANumber:
            return ReplacedRowDetail(faults.notNumber) + " is not a number";
        case DamageKind::CutRow:
            return "no line end: " + ReplacedRowDetail(finding.text);
        case DamageKind::NulBytes:
            return std::to_string(finding.bytes) + " NUL bytes from offset " +
                   std::to_string(finding.offset) + " to " + std::to_string(finding.end);
        case DamageKind::ShortHeader:
            return "the file has only " + std::to_string(finding.line) +
                   (finding.line == 1 ? " line" : " lines");
        case DamageKind::NoDataSection:
            return "the numbered section runs to the end of the file" +
                   (finding.hintLine > 0
                        ? "; line " + std::to_string(finding.hintLine) + " holds no number"
                        : std::string());
        case DamageKind::RowsNumbered:
            return std::to_string(finding.rows) + " data rows to line " +
                   std::to_string(finding.lastLine) + " in the numbered section" +
                   (finding.hintLine > 0
                        ? "; line " + std::to_string(finding.hintLine) + " holds no number"
                        : std::string());
        case DamageKind::NoDataRows:
            return "no data row follows line " + std::to_string(finding.line);
        case DamageKind::Quoted:
        case DamageKind::FlagNotTF:
        case DamageKind::LostCluster:
        case DamageKind::NoHeading:
            break;
    }
    return ReplacedRowDetail(finding.text);
}

std::string ReplacedRowDetail(std::string_view row) {
    constexpr std::size_t kBytesShown = 80;
    std::string detail;
    for (unsigned char c : row.substr(0, kBytesShown)) {
        if (c >= 0x20 && c <= 0x7E) {
            detail += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            detail += escaped;
        }
    }
    return detail;
}

std::string EndMarkDetail(std::optional<std::uint64_t> bytesNotRead) {
    return bytesNotRead ? std::to_string(*bytesNotRead) + " bytes not read" : "the rest not read";
}

}  // namespace tolvex
