/*
 * Works out where windows go on one or more monitors, in screen coordinates. One path centres a
 * window on its owner or the primary monitor and moves it at once; the other only computes,
 * testing a saved rectangle against work areas such as WorkAreas lists. Both use Within to keep
 * the result inside a work area.
 */
#include "window_placement.h"

#include <algorithm>

namespace tolvex::win32 {

namespace {

// The first position from `lowest` at which `length` fits before `end`, or `lowest`.
LONG Within(LONG position, LONG length, LONG lowest, LONG end) {
    // With 0 to 1920, a length of 400 at 1800 moves to 1520; a length of 2000 gives -80, which the
    // outer max raises to 0, so the start stays visible and the end overhangs.
    return std::max(lowest, std::min(position, end - length));
}

}  // namespace

void CentreOnOwnerOrScreen(HWND window, HWND owner) {
    RECT frame{};
    ::GetWindowRect(window, &frame);
    const LONG width = frame.right - frame.left;
    const LONG height = frame.bottom - frame.top;

    HMONITOR monitor = nullptr;
    RECT around{};
    // A hidden or minimized owner has no useful place on screen, so the primary monitor, which
    // holds the point (0, 0), stands in for it.
    if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
        ::GetWindowRect(owner, &around);
        monitor = ::MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY);
    } else {
        monitor = ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    }
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ::GetMonitorInfoW(monitor, &info);
    if (owner == nullptr || !::IsWindowVisible(owner) || ::IsIconic(owner)) {
        around = info.rcMonitor;
    }
    const LONG x = (around.left + around.right - width) / 2;
    const LONG y = (around.top + around.bottom - height) / 2;
    // Centred on the whole monitor or owner, but kept within the work area, clear of the taskbar.
    const RECT& area = info.rcWork;
    ::SetWindowPos(window, nullptr, Within(x, width, area.left, area.right),
                   Within(y, height, area.top, area.bottom), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<RECT> RestoredPlace(const RECT& saved, LONG titleHeight,
                                  const std::vector<RECT>& workAreas) {
    // The first area that holds the whole title bar wins. Saved at top 900, bottom 1500 with a 30
    // pixel title, in an area from 0 to 1040: 930 fits, the height stays 600 and the top moves up
    // to 440.
    for (const RECT& area : workAreas) {
        const bool titleBarWithin = saved.left >= area.left && saved.right <= area.right &&
                                    saved.top >= area.top && saved.top + titleHeight <= area.bottom;
        if (saved.right <= saved.left || saved.bottom <= saved.top || !titleBarWithin) {
            continue;
        }
        // As wide as the title bar, so no wider than the work area; no taller either.
        const LONG height = std::min(saved.bottom - saved.top, area.bottom - area.top);
        const LONG top = Within(saved.top, height, area.top, area.bottom);
        return RECT{saved.left, top, saved.right, top + height};
    }
    return std::nullopt;
}

std::vector<RECT> WorkAreas() {
    std::vector<RECT> areas;
    const auto add = [](HMONITOR monitor, HDC, LPRECT, LPARAM found) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (::GetMonitorInfoW(monitor, &info)) {
            auto& list = *reinterpret_cast<std::vector<RECT>*>(found);
            const bool primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
            // The primary monitor goes first, so RestoredPlace tries it before the others.
            list.insert(primary ? list.begin() : list.end(), info.rcWork);
        }
        return TRUE;
    };
    ::EnumDisplayMonitors(nullptr, nullptr, add, reinterpret_cast<LPARAM>(&areas));
    return areas;
}

}  // namespace tolvex::win32
