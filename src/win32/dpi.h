#pragma once

#include <windows.h>

namespace tolvex::win32 {

// The forms are laid out in pixels of a 96-dots-per-inch screen; every position, size and font
// height is scaled to the monitor the window is on.
constexpr UINT kDesignDpi = 96;

inline int Scaled(int pixels, UINT dpi) {
    return ::MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

// A rectangle given in design pixels, scaled.
inline RECT ScaledRect(int x, int y, int width, int height, UINT dpi) {
    return RECT{Scaled(x, dpi), Scaled(y, dpi), Scaled(x + width, dpi), Scaled(y + height, dpi)};
}

// Places a child control at a rectangle given in design pixels.
inline void PlaceControl(HWND control, int x, int y, int width, int height, UINT dpi) {
    const RECT r = ScaledRect(x, y, width, height, dpi);
    ::SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace tolvex::win32
