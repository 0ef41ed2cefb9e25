#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace tolvex::win32 {

// Rectangles compared field by field: the system's RECT has no comparison of its own.
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace tolvex::win32

namespace tolvex::win32::testing {

// A control's text, and the family and height of the font it asks for (what the system draws
// when the family is missing is the system's).
std::wstring TextOf(HWND window);
std::wstring FontFaceOf(HWND control);
LONG FontHeightOf(HWND control);
// A child's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND control);
// A rectangle in design pixels, scaled to the window's dots per inch.
RECT Design(HWND window, int x, int y, int width, int height);

// The name field of an Explorer-style file dialog: an edit box, or a combo box holding one.
HWND NameField(HWND dialog);

// Runs `inspect` on the first modal box this thread opens, from inside its message loop, and
// then `close` on it; returns whether a box was seen. `open` opens the box and returns when it
// closes.
bool WithModalBox(const std::function<void()>& open, const std::function<void(HWND)>& inspect,
                  const std::function<void(HWND)>& close);

}  // namespace tolvex::win32::testing
