#pragma once

#include <string_view>

// What a data row of the right shape holds that its repair reads other than it stands: fewer
// numbers or flags than a data row has (the missing ones read as 0 and F), text that is not a
// number (passed over, so the numbers after it move forward), a number that reads as 0, fields
// in double quotes and flags that are not T or F (read as F). Found from what the repair took
// of the row (data_row_repair.h), only for a row not written as a data row is.

namespace tolvex {

struct RowFaults {
    static constexpr int kNumbers = 11;
    static constexpr int kFlags = 2;

    int numbers = 0;     // of the kNumbers a data row holds, read from it
    int flags = 0;       // of its kFlags flags
    int flagsNotTF = 0;  // of them, neither "T" nor "F"
    bool quoted = false;
    // The first text the repair passes over or reads as 0 that is not a number (in the row's
    // own storage); empty when there is none. Numbers 5 and 9, which never reach the copy, are
    // not looked at.
    std::string_view notNumber;

    bool FewerFields() const { return numbers < kNumbers || flags < kFlags; }
    bool Any() const { return FewerFields() || flagsNotTF > 0 || quoted || !notNumber.empty(); }
};

// The two tokens a row's flags are read from.
using FlagTokens = std::string_view[RowFaults::kFlags];

// The faults of `row` from the texts of its eleven numbers as its repair took them, in the
// row's own storage (empty from the first it did not find on), and the tokens it read its
// flags from (empty when it read none). `maybeNotPlain` has bit i set for a number i (from 0)
// that may not be plain: only those are looked at.
RowFaults FaultsOfScannedRow(std::string_view row,
                             const std::string_view (&numbers)[RowFaults::kNumbers],
                             unsigned maybeNotPlain, const FlagTokens& flags);

// Whether the text of a number as the repair collects it is a plain number: an optional "-",
// digits, at most one "." among them, one digit at least. Any other reads as 0.
bool IsPlainNumber(std::string_view text);

}  // namespace tolvex
