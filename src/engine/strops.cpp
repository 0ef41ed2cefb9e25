/*
 * Cuts tokens and numbers off the front of a line by moving the start of the caller's view, so
 * successive calls walk along it without copying. IntegerCutter keeps its state between pieces to
 * reach the value CutInteger finds in one.
 */
#include "strops.h"

#include <cstdint>

#include "number/scanning.h"

namespace tolvex {
namespace {

void DropLeading(std::string_view& line, bool (*skip)(char)) {
    std::size_t n = 0;
    while (n < line.size() && skip(line[n])) {
        ++n;
    }
    line.remove_prefix(n);
}

std::string_view TakeLeading(std::string_view& line, bool (*take)(char)) {
    std::size_t n = 0;
    while (n < line.size() && take(line[n])) {
        ++n;
    }
    std::string_view taken = line.substr(0, n);
    line.remove_prefix(n);
    return taken;
}

}  // namespace

std::string_view CutToken(std::string_view& line) {
    DropLeading(line, [](char c) { return c == ','; });
    DropLeading(line, IsBlank);
    return TakeLeading(line, [](char c) { return !IsBlank(c) && c != ','; });
}

std::int32_t CutInteger(std::string_view& line) {
    // A minus sign is below "0" and is skipped, so "-12" gives 12, while "x12" stops at the x and
    // gives 0.
    DropLeading(line, [](char c) { return static_cast<unsigned char>(c) < '0'; });
    std::string_view digits = TakeLeading(line, IsDigit);
    if (digits.empty()) {
        return 0;
    }
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // Checked at each digit, so the 64-bit value cannot overflow however long the run is; the
        // digits are already off the line.
        if (value > INT32_MAX) {
            return 0;
        }
    }
    return static_cast<std::int32_t>(value);
}

bool IntegerCutter::Take(std::string_view piece) {
    for (char c : piece) {
        if (ended_) {
            break;
        }
        if (!inDigits_ && static_cast<unsigned char>(c) < '0') {
            continue;
        }
        // Set even when c is not a digit: the first byte not below "0" ends the skipping, so "x12"
        // gives 0 here too.
        inDigits_ = true;
        if (!IsDigit(c)) {
            ended_ = true;
        } else {
            value_ = value_ * 10 + (c - '0');
            // Beyond the range the value is 0, whatever digits follow.
            tooLarge_ = value_ > INT32_MAX;
            ended_ = tooLarge_;
        }
    }
    return !ended_;
}

Extended CutReal(std::string_view& line) {
    return ValueOf(ScanReal(line));
}

}  // namespace tolvex
