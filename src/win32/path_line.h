#pragma once

#include <functional>
#include <string>

namespace tolvex::win32 {

// How wide a text is drawn, in pixels.
using TextWidth = std::function<int(const std::wstring&)>;

// A line around a path ("Repaired: saved to PATH", "Cannot create PATH: no such folder") for a
// control that wraps it at word boundaries onto as many lines as it needs, so that nothing of it
// is cut: whole, but for a path wider than `room` pixels, a whole line, which gives up its
// middle so that where it starts and the file's name stay readable. A path that does not fit
// behind the words before it starts a line of its own (after CR LF).
std::wstring WrappedPathLine(const std::wstring& before, const std::wstring& path,
                             const std::wstring& after, int room, const TextWidth& width);

// `text` with its middle replaced by "…" to fit `room`; "…" alone when nothing more fits.
std::wstring ElideMiddle(const std::wstring& text, int room, const TextWidth& width);

}  // namespace tolvex::win32
