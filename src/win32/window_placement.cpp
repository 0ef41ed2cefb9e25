#include "window_placement.h"

#include <algorithm>

namespace tolvex::win32 {

namespace {

// The first position from `lowest` at which `length` fits before `end`, or `lowest`.
LONG Within(LONG position, LONG length, LONG lowest, LONG end) {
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
    const RECT& area = info.rcWork;
    ::SetWindowPos(window, nullptr, Within(x, width, area.left, area.right),
                   Within(y, height, area.top, area.bottom), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace tolvex::win32
