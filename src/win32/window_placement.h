#pragma once

#include <windows.h>

namespace tolvex::win32 {

// Centres a window, frame included, on `owner` when it is shown, else on the primary monitor,
// then moves it as little as needed to lie within that monitor's work area: a box centred on a
// window at the screen's edge would otherwise stand over the edge, its title bar out of reach.
void CentreOnOwnerOrScreen(HWND window, HWND owner);

}  // namespace tolvex::win32
