#pragma once

// The field scanners' rules written out the slow way, a byte at a time, for the tests and the
// fuzz targets to hold the scanners to.

#include <cstddef>
#include <string_view>

namespace tolvex::rules {

// The text CutReal collects, cut off the front of `line` with the bytes skipped before it:
// every byte that is neither a digit nor "-" is skipped, then digits, "." and "-" are taken.
inline std::string_view NumberToken(std::string_view& line) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t start = 0;
    while (start < line.size() && !isDigit(line[start]) && line[start] != '-') {
        ++start;
    }
    std::size_t stop = start;
    while (stop < line.size() && (isDigit(line[stop]) || line[stop] == '.' || line[stop] == '-')) {
        ++stop;
    }
    std::string_view token = line.substr(start, stop - start);
    line.remove_prefix(stop);
    return token;
}

}  // namespace tolvex::rules
