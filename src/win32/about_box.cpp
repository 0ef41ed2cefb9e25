#include "about_box.h"

#include <algorithm>

#include "dpi.h"
#include "resource_ids.h"
#include "version_info.h"
#include "window_placement.h"

namespace tolvex::win32 {

namespace {

// The box's client area, in design pixels.
constexpr int kClientWidth = 385;
constexpr int kClientHeight = 186;
constexpr RECT kPanel1 = {8, 8, 8 + 369, 8 + 137};

// The labels on Panel1, at positions inside it, all at one left edge so that the four lines
// read as one column.
struct LabelPlace {
    int id;
    int x, y, width, height;
    bool wrapsWords;
};
constexpr LabelPlace kLabels[] = {
    {IDC_PRODUCTNAME, 10, 10, 207, 24, false},
    {IDC_VERSION, 10, 44, 82, 24, false},
    {IDC_COPYRIGHT, 10, 74, 313, 24, false},
    {IDC_COMMENTS, 10, 104, 151, 24, true},
};

std::wstring ControlText(HWND control) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Windows 10 (1703 on) scales a dialog's template and font by itself when the box moves to a
// monitor of other dots per inch; this box lays itself out in pixels instead, so that scaling
// is turned off where the call exists (it does not under older systems or Wine).
void TakeOverDpiChanges(HWND dialog) {
    using SetBehaviour = BOOL(WINAPI*)(HWND, int, int);
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) {
        return;
    }
    auto set = reinterpret_cast<SetBehaviour>(
        reinterpret_cast<void*>(::GetProcAddress(user32, "SetDialogDpiChangeBehavior")));
    if (set != nullptr) {
        constexpr int kDisableAll = 1;  // DDC_DISABLE_ALL
        set(dialog, kDisableAll, kDisableAll);
    }
}

}  // namespace

TAboutBox::TAboutBox(HINSTANCE instance) : instance_(instance) {
    FormCreate();
}

void TAboutBox::FormCreate() {
    versionCaption_ = BuildCaption(ReadFileVersion(ProgramPath()));
}

void TAboutBox::ShowModal(HWND owner) {
    owner_ = owner;
    ::DialogBoxParamW(instance_, MAKEINTRESOURCEW(IDD_ABOUTBOX), owner, DialogProc,
                      reinterpret_cast<LPARAM>(this));
    dialog_ = nullptr;
}

void TAboutBox::OKButtonClick() {
    ::EndDialog(dialog_, IDOK);
}

INT_PTR CALLBACK TAboutBox::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        reinterpret_cast<TAboutBox*>(lParam)->dialog_ = dialog;
    }
    auto* box = reinterpret_cast<TAboutBox*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    return box != nullptr ? box->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR TAboutBox::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            InitDialog(dialog_);
            return FALSE;  // the focus is set: OKButton
        case WM_COMMAND:
            // Enter presses the default button, OK; Esc and Alt+F4 arrive as IDCANCEL and close
            // the box the same way.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                OKButtonClick();
                return TRUE;
            }
            return FALSE;
        case WM_CTLCOLORSTATIC:
            return reinterpret_cast<INT_PTR>(LabelColours(reinterpret_cast<HDC>(wParam)));
        case WM_DPICHANGED: {
            LayOut(HIWORD(wParam));
            // The system's proposal keeps the box where it was on the screen; the size is ours.
            const RECT* proposed = reinterpret_cast<const RECT*>(lParam);
            ::SetWindowPos(dialog_, nullptr, proposed->left, proposed->top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

void TAboutBox::InitDialog(HWND dialog) {
    TakeOverDpiChanges(dialog);
    ::SetDlgItemTextW(dialog, IDC_VERSION, versionCaption_.c_str());
    LayOut(::GetDpiForWindow(dialog));
    CentreOnOwnerOrScreen(dialog, owner_);
    ::SetFocus(::GetDlgItem(dialog, IDOK));
}

void TAboutBox::LayOut(UINT dpi) {
    // The fonts of the last size go once no control draws with them any more.
    FormFont formFont(L"MS Sans Serif", 11, dpi);
    FormFont labelFont(L"MS Sans Serif", 18, dpi);
    formFont.ApplyTo(::GetDlgItem(dialog_, IDOK));
    for (const LabelPlace& place : kLabels) {
        labelFont.ApplyTo(::GetDlgItem(dialog_, place.id));
    }
    formFont_ = std::move(formFont);
    labelFont_ = std::move(labelFont);

    RECT client = ScaledRect(0, 0, kClientWidth, kClientHeight, dpi);
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(dialog_, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(dialog_, GWL_EXSTYLE));
    ::AdjustWindowRectExForDpi(&client, style, FALSE, exStyle, dpi);
    ::SetWindowPos(dialog_, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    PlaceControl(::GetDlgItem(dialog_, IDC_PANEL1), kPanel1.left, kPanel1.top,
                 kPanel1.right - kPanel1.left, kPanel1.bottom - kPanel1.top, dpi);
    for (const LabelPlace& place : kLabels) {
        HWND label = ::GetDlgItem(dialog_, place.id);
        // Sized to the caption, like the form's labels, but never below the laid-out size,
        // so that a wider stand-in font never cuts a caption.
        int width = place.width;
        int height = place.height;
        if (!place.wrapsWords) {
            const SIZE text = TextSize(label, labelFont_.Handle(), ControlText(label).c_str());
            width = std::max(width, ::MulDiv(text.cx, kDesignDpi, dpi) + 1);
            height = std::max(height, ::MulDiv(text.cy, kDesignDpi, dpi));
        }
        PlaceControl(label, kPanel1.left + place.x, kPanel1.top + place.y, width, height, dpi);
    }
    PlaceControl(::GetDlgItem(dialog_, IDOK), 160, 151, 65, 33, dpi);
}

HBRUSH TAboutBox::LabelColours(HDC dc) const {
    // The labels in black on the face colour of buttons, whatever the colour scheme.
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    return ::GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace tolvex::win32
