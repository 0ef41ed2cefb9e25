/*
 * Builds a repaired copy's name from a data file's path and recognises such names again, looking
 * only at the path's last part, so a ".csv" in a folder's name plays no part.
 */
#include "output_name.h"

#include "platform/paths.h"

namespace tolvex {
namespace {

constexpr std::string_view kRepairedEnding = ".repaired.csv";

// Whether `text` begins with `lower`, a text in lower case, in any case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() < lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lower.size(); ++i) {
        // ASCII case folding only: names are compared byte for byte.
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lower[i]) {
            return false;
        }
    }
    return true;
}

bool StartsWithCsvIgnoringCase(std::string_view text) {
    return StartsWithIgnoringCase(text, ".csv");
}

}  // namespace

std::optional<std::string_view> NameBeforeCsv(std::string_view path) {
    std::string_view name = FileNameOf(path);
    // The leftmost match wins: "a.csv.b.csv" gives "a". A name that begins with ".csv" gives an
    // empty text, not nullopt.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (StartsWithCsvIgnoringCase(name.substr(i))) {
            return name.substr(0, i);
        }
    }
    return std::nullopt;
}

std::string RepairedCopyName(std::string_view path) {
    // A copy's own name gains the ending again: "x.repaired.csv" gives "x.repaired.repaired.csv".
    return std::string(NameBeforeCsv(path).value_or(FileNameOf(path))) +
           std::string(kRepairedEnding);
}

bool IsRepairedCopyName(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    // The size test comes first because the unsigned subtraction would wrap on a shorter name and
    // substr would throw.
    return name.size() >= kRepairedEnding.size() &&
           StartsWithIgnoringCase(name.substr(name.size() - kRepairedEnding.size()),
                                  kRepairedEnding);
}

}  // namespace tolvex
