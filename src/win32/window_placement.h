#pragma once

#include <windows.h>

#include <optional>
#include <vector>

namespace tolvex::win32 {

// Centres a window, frame included, on `owner` when it is shown, else on the primary monitor,
// then moves it as little as needed to lie within that monitor's work area: a box centred on a
// window at the screen's edge would otherwise stand over the edge, its title bar out of reach.
void CentreOnOwnerOrScreen(HWND window, HWND owner);

// Where a window whose place was saved goes again: the saved frame `saved` (in screen
// coordinates) when its whole title bar, the top `titleHeight` of it, lies within the work
// area of one of the monitors (`workAreas`), no taller than that work area and moved up as
// little as needed for its foot to lie there too. Nothing when no work area holds the title
// bar (a monitor gone since, a place that straddles the screen): the window is centred on the
// primary monitor instead, since one whose title bar is out of reach cannot be moved back.
std::optional<RECT> RestoredPlace(const RECT& saved, LONG titleHeight,
                                  const std::vector<RECT>& workAreas);

// The work area of every monitor, the primary one first.
std::vector<RECT> WorkAreas();

}  // namespace tolvex::win32
