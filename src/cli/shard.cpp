/*
 * Turns the K/N text into a Shard, taking only two unsigned decimal numbers around a slash.
 */
#include "shard.h"

#include <charconv>

namespace tolvex::cli {
namespace {

bool ReadWhole(std::string_view text, std::uint64_t& number) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Conversion stops at the first non-digit, so "3x" fails for not reaching the end.
    return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

std::string ParseShard(const std::string& text, Shard& shard) {
    const std::size_t slash = text.find('/');
    Shard read;
    // 1 <= K <= N also rules out N = 0, by which Takes would divide.
    if (slash == std::string::npos ||
        !ReadWhole(std::string_view(text).substr(0, slash), read.index) ||
        !ReadWhole(std::string_view(text).substr(slash + 1), read.count) || read.index < 1 ||
        read.index > read.count) {
        return "needs K/N, whole numbers with 1 <= K <= N";
    }
    shard = read;
    return {};
}

}  // namespace tolvex::cli
