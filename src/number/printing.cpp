#include "printing.h"

#include <algorithm>
#include <string>

#include "unit_writer.h"

namespace tolvex {
namespace {

// Appends what `print` writes into `room` bytes at the end of `out`.
template <typename Print>
void AppendPrinted(std::string& out, std::size_t room, Print print) {
    const std::size_t start = out.size();
    out.resize(start + room);
    char* end = print(out.data() + start);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

// The room PrintFixed asks for.
std::size_t FixedRoom(int width, int decimals) {
    return kFixedRoom + static_cast<std::size_t>(std::max(width, 0)) +
           static_cast<std::size_t>(std::max(decimals, 0));
}

}  // namespace

void AppendFixed(std::string& out, const Extended& value, int width, int decimals) {
    AppendPrinted(out, FixedRoom(width, decimals),
                  [&](char* at) { return PrintFixed(at, value, width, decimals); });
}

void AppendFixedDouble(std::string& out, double value, int width, int decimals) {
    AppendPrinted(out, FixedRoom(width, decimals),
                  [&](char* at) { return PrintFixedDouble(at, value, width, decimals); });
}

void AppendFixedExact(std::string& out, const Extended& value, int width, int decimals) {
    AppendPrinted(out, FixedRoom(width, decimals),
                  [&](char* at) { return PrintFixedExact(at, value, width, decimals); });
}

void AppendInteger(std::string& out, std::int64_t value, int width, int precision) {
    std::string text;
    if (value < 0) {
        text += '-';
    }
    // Negate in unsigned arithmetic so that the smallest value has a magnitude too.
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
    const std::string digits = std::to_string(magnitude);
    if (static_cast<int>(digits.size()) < precision) {
        text.append(static_cast<std::size_t>(precision) - digits.size(), '0');
    }
    text += digits;
    // Room for the text and its padding, and at least the sixteen bytes the padding stores.
    AppendPrinted(out, FixedRoom(width, 0) + text.size(),
                  [&](char* at) { return CopyPadded(at, text.data(), text.size(), width); });
}

}  // namespace tolvex
