/*
 * Answers a modal box from the thread that opened it: a timer, dispatched by the box's own message
 * loop, finds the box and runs the caller's callbacks while the opening call is still blocked. The
 * callbacks reach the timer through one shared pointer, so calls to WithModalBox must not nest.
 * The other functions read back what a window shows.
 */
#include "form_probe.h"

#include <dlgs.h>

#include "dpi.h"

namespace tolvex::win32::testing {

namespace {

struct ModalScript {
    std::function<void(HWND)> inspect;
    std::function<void(HWND)> close;
    bool seen = false;
};
ModalScript* script = nullptr;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    // "#32770" is the system's dialog class; a box not yet visible is left for a later tick.
    if (::IsWindowVisible(window) && std::wstring(name) == L"#32770") {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Called by the box's own message loop, which dispatches the timer's message.
void CALLBACK OnTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&box));
    if (box == nullptr || script == nullptr || script->seen) {
        return;
    }
    ::KillTimer(nullptr, timer);
    // Set before the callbacks, since they may pump messages and a further tick must not run them
    // again.
    script->seen = true;
    script->inspect(box);
    script->close(box);
}

}  // namespace

std::wstring TextOf(HWND window) {
    // One extra place for the terminating null, dropped by the resize: "OK" takes 3, then 2.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring FontFaceOf(HWND control) {
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font),
                 &font);
    return font.lfFaceName;
}

LONG FontHeightOf(HWND control) {
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font),
                 &font);
    return font.lfHeight;
}

RECT PlaceOf(HWND control) {
    RECT place{};
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

RECT Design(HWND window, int x, int y, int width, int height) {
    return ScaledRect(x, y, width, height, ::GetDpiForWindow(window));
}

bool WithModalBox(const std::function<void()>& open, const std::function<void(HWND)>& inspect,
                  const std::function<void(HWND)>& close) {
    ModalScript run{inspect, close};
    script = &run;
    // Without a window the system picks the timer's id, so the returned one is needed to stop it
    // if no box appears.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, OnTimer);
    open();
    ::KillTimer(nullptr, timer);
    script = nullptr;
    return run.seen;
}

HWND NameField(HWND dialog) {
    HWND field = ::GetDlgItem(dialog, cmb13);
    return field != nullptr ? field : ::GetDlgItem(dialog, edt1);
}

}  // namespace tolvex::win32::testing
