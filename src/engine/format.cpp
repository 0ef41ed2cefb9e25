/*
 * Returns as new strings what AppendFixed and AppendInteger append, so the width and precision
 * rules stay with those two.
 */
#include "format.h"

namespace tolvex {

std::string FormatFixed(const Extended& value, int width, int decimals) {
    std::string out;
    AppendFixed(out, value, width, decimals);
    return out;
}

std::string FormatInteger(std::int64_t value, int width, int precision) {
    std::string out;
    AppendInteger(out, value, width, precision);
    return out;
}

}  // namespace tolvex
