#include "path_line.h"

#include <algorithm>

namespace tolvex::win32 {

namespace {

constexpr wchar_t kEllipsis[] = L"\u2026";

// The most characters `keep` can take, from 0 to `most`, for which `fits` holds; `fits` holds
// for fewer whenever it holds for more.
std::size_t MostThatFit(std::size_t most, const std::function<bool(std::size_t)>& fits) {
    std::size_t low = 0;
    std::size_t high = most;
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (fits(middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

std::wstring KeepEnds(const std::wstring& text, std::size_t kept) {
    const std::size_t head = (kept + 1) / 2;
    const std::size_t tail = kept / 2;
    return text.substr(0, head) + kEllipsis + text.substr(text.size() - tail);
}

}  // namespace

std::wstring ElideMiddle(const std::wstring& text, int room, const TextWidth& width) {
    if (width(text) <= room) {
        return text;
    }
    const std::size_t kept = MostThatFit(
        text.size() - 1, [&](std::size_t n) { return width(KeepEnds(text, n)) <= room; });
    return KeepEnds(text, kept);
}

std::wstring WrappedPathLine(const std::wstring& before, const std::wstring& path,
                             const std::wstring& after, int room, const TextWidth& width) {
    const std::wstring shown = ElideMiddle(path, room, width);
    // A path that does not fit behind the words before it starts a line of its own, rather than
    // be broken at a space in it.
    const bool ownLine = !before.empty() && !shown.empty() && width(before + shown) > room;
    return before + (ownLine ? L"\r\n" : L"") + shown + after;
}

}  // namespace tolvex::win32
