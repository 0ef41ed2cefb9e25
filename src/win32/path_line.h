#pragma once

#include <functional>
#include <string>

namespace tolvex::win32 {

// How wide a text is drawn, in pixels.
using TextWidth = std::function<int(const std::wstring&)>;

// A line around a path ("Saved to PATH", "Cannot create PATH: no such folder") shortened to
// `room` pixels: whole when it fits; else the path gives up its middle first, so that where it
// starts and the file's name stay readable, down to a fifth of the line; only then is the
// text after it cut at its end.
std::wstring ElidePathLine(const std::wstring& before, const std::wstring& path,
                           const std::wstring& after, int room, const TextWidth& width);

// `text` with its middle replaced by "…" to fit `room`; "…" alone when nothing more fits.
std::wstring ElideMiddle(const std::wstring& text, int room, const TextWidth& width);
// `text` with its end replaced by "…" to fit `room`; empty when not even "…" fits.
std::wstring ElideEnd(const std::wstring& text, int room, const TextWidth& width);

}  // namespace tolvex::win32
