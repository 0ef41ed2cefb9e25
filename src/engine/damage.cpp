/*
 * Counts the rows a repair replaced and puts the damage into words, for people and for a report's
 * detail fields. RowReplaced gathers counts and line numbers, from which DamageText later builds
 * its sentence; DamageSummary puts a file's name before it. Sentences group their numbers by
 * commas, while EndMarkDetail writes plain digits.
 */
#include "damage.h"

#include <cstdio>

namespace tolvex {

void Damage::RowReplaced(std::int64_t line) {
    ++replaced;
    // The count goes on after the list is full; DamageText takes the difference as its "and N
    // more".
    if (firstLines.size() < kLinesNamed) {
        firstLines.push_back(line);
    }
}

std::string GroupedThousands(std::uint64_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits remains: 39882112 has eight, so before the
        // digits at 2 and 5, giving 39,882,112.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped;
}

std::string DamageSummary(const std::string& name, const Damage& damage) {
    // An empty file needs its own wording here, as DamageText's is a whole sentence that names no
    // file.
    if (damage.emptyFile) {
        return name + " is empty: " + kEmptyFileDetail;
    }
    return name + ": " + DamageText(damage);
}

std::string DamageText(const Damage& damage) {
    if (damage.emptyFile) {
        return std::string("The data file is empty: ") + kEmptyFileDetail;
    }
    std::string text;
    if (damage.replaced > 0) {
        text += GroupedThousands(static_cast<std::uint64_t>(damage.replaced)) + " of " +
                GroupedThousands(static_cast<std::uint64_t>(damage.rows)) +
                " data rows replaced by zero rows (" +
                (damage.firstLines.size() == 1 ? "line " : "lines ");
        for (std::size_t i = 0; i < damage.firstLines.size(); ++i) {
            text += (i > 0 ? ", " : "") +
                    GroupedThousands(static_cast<std::uint64_t>(damage.firstLines[i]));
        }
        const std::int64_t more =
            damage.replaced - static_cast<std::int64_t>(damage.firstLines.size());
        // With 12 rows replaced and 10 lines named, this adds " and 2 more".
        if (more > 0) {
            text += " and " + GroupedThousands(static_cast<std::uint64_t>(more)) + " more";
        }
        text += ")";
    }
    if (damage.markLine) {
        text += damage.replaced > 0 ? "; stopped" : "stopped";
        text += " at line " + GroupedThousands(static_cast<std::uint64_t>(*damage.markLine)) +
                " (0x1A at the start of a row); ";
        text += damage.bytesNotRead ? GroupedThousands(*damage.bytesNotRead) + " bytes not read"
                                    : std::string("the rest not read");
    }
    return text;
}

std::string ReplacedRowDetail(std::string_view row) {
    constexpr std::size_t kBytesShown = 80;
    std::string detail;
    // The byte is taken as unsigned so that 0xE9 becomes \xE9; a negative char would be widened to
    // more hex digits.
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
