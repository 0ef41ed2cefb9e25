#include "row_faults.h"

#include "strops.h"

namespace tolvex {
namespace {

// The bytes a data row's fields are separated by: blanks, commas, and the semicolons some
// exports write instead; a double quote is told apart, as quoting.
bool Separates(char c) {
    return IsBlank(c) || c == ',' || c == ';';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && Separates(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && Separates(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// What the repair passed over before a number: nearly always ", ".
void LookAtGap(std::string_view gap, RowFaults& faults) {
    if (gap == ", ") {
        return;
    }
    for (char c : gap) {
        if (c == '"') {
            faults.quoted = true;
        } else if (!Separates(c) && faults.notNumber.empty()) {
            faults.notNumber = Trimmed(gap);
        }
    }
}

// The flags as the repair read them.
void LookAtFlags(const FlagTokens& flags, RowFaults& faults) {
    for (const std::string_view& token : flags) {
        if (token.empty()) {
            continue;
        }
        ++faults.flags;
        if (token != "T" && token != "F") {
            ++faults.flagsNotTF;
            faults.quoted = faults.quoted || token.find('"') != std::string_view::npos;
        }
    }
}

}  // namespace

bool IsPlainNumber(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    bool digit = false;
    bool point = false;
    for (char c : text) {
        if (IsDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

RowFaults FaultsOfScannedRow(std::string_view row,
                             const std::string_view (&numbers)[RowFaults::kNumbers],
                             unsigned maybeNotPlain, const FlagTokens& flags) {
    RowFaults faults;
    const char* after = row.data();  // where the number before ended
    for (const std::string_view& number : numbers) {
        if (number.empty()) {
            break;  // the row ended: what was left of it held no number
        }
        LookAtGap(std::string_view(after, static_cast<std::size_t>(number.data() - after)), faults);
        // Numbers 5 and 9 are read and dropped: what they read as never reaches the copy.
        const int index = faults.numbers++;
        const bool reachesCopy = index != 4 && index != 8;
        if (reachesCopy && (maybeNotPlain >> index & 1) != 0 && faults.notNumber.empty() &&
            !IsPlainNumber(number)) {
            faults.notNumber = number;
        }
        after = number.data() + number.size();
    }
    if (faults.numbers == RowFaults::kNumbers) {
        LookAtFlags(flags, faults);
    }
    return faults;
}

}  // namespace tolvex
