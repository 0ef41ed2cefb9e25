#include "main_form.h"

#include <string>

#include "about_box.h"
#include "dpi.h"
#include "engine/format.h"
#include "resource_ids.h"

namespace tolvex::win32 {

namespace {

constexpr wchar_t kClassName[] = L"TMainForm";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// The client area below the menu, in design pixels: the window's size, and its least one.
constexpr int kClientWidth = 463;
constexpr int kClientHeight = 109;

ATOM RegisterFormClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.style = CS_HREDRAW | CS_VREDRAW;
    form.lpfnWndProc = procedure;
    form.hInstance = instance;
    form.hIcon = static_cast<HICON>(
        ::LoadImageW(instance, L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    form.hIconSm = static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                   ::GetSystemMetrics(SM_CXSMICON),
                                                   ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    form.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszMenuName = MAKEINTRESOURCEW(IDM_MAINMENU1);
    form.lpszClassName = kClassName;
    return ::RegisterClassExW(&form);
}

std::wstring WideFromAscii(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

}  // namespace

TMainForm::TMainForm(HINSTANCE instance) : instance_(instance) {
    static const ATOM registered = RegisterFormClass(instance, WindowProc);
    (void)registered;
    accelerators_ = ::LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDA_ACCELERATORS));
    // The position is the system's choice; the size follows once the window knows its
    // monitor's dots per inch.
    ::CreateWindowExW(0, kClassName, L"MainForm", kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
}

TMainForm::~TMainForm() {
    if (window_ != nullptr) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
}

void TMainForm::Show(int showCommand) {
    ::ShowWindow(window_, showCommand);
    ::UpdateWindow(window_);
    ::SetFocus(StartButton);
}

bool TMainForm::TranslateKeys(MSG& message) {
    if (window_ == nullptr) {
        return false;
    }
    return ::TranslateAcceleratorW(window_, accelerators_, &message) != 0 ||
           ::IsDialogMessageW(window_, &message) != 0;
}

LRESULT CALLBACK TMainForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form =
            static_cast<TMainForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TMainForm*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return form->Handle(message, wParam, lParam);
}

LRESULT TMainForm::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateControls();
            dpi_ = ::GetDpiForWindow(window_);
            LayOut(dpi_);
            SizeToClientArea(dpi_);
            return 0;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam));
            return 0;
        case DM_GETDEFID:
            // Enter anywhere in the window presses Start, as in a dialog.
            return MAKELRESULT(IDC_STARTBUTTON, DC_HASDEFID);
        case WM_ACTIVATE:
            OnActivate(LOWORD(wParam) != WA_INACTIVE);
            return 0;
        case WM_SETFOCUS:
            ::SetFocus(lastFocus_ != nullptr && ::IsWindowEnabled(lastFocus_) ? lastFocus_
                                                                              : StartButton);
            return 0;
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
            ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_GETMINMAXINFO: {
            // Never smaller than the form's client area.
            RECT least = ScaledRect(0, 0, kClientWidth, kClientHeight, dpi_);
            ::AdjustWindowRectExForDpi(&least, kStyle, TRUE, 0, dpi_);
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = POINT{least.right - least.left, least.bottom - least.top};
            return 0;
        }
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wParam);
            LayOut(dpi_);
            const RECT* proposed = reinterpret_cast<const RECT*>(lParam);
            ::SetWindowPos(window_, nullptr, proposed->left, proposed->top,
                           proposed->right - proposed->left, proposed->bottom - proposed->top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_CLOSE:
            Exit1Click();
            return 0;
        case WM_DESTROY:
            window_ = nullptr;
            ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcW(window_, message, wParam, lParam);
    }
}

void TMainForm::CreateControls() {
    StartButton = ::CreateWindowExW(
        0, L"BUTTON", L"Start", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0,
        window_, reinterpret_cast<HMENU>(IDC_STARTBUTTON), instance_, nullptr);
    // Hidden until a run reaches its data rows.
    Label1 = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0,
                               window_, reinterpret_cast<HMENU>(IDC_LABEL1), instance_, nullptr);
    // The keyboard's focus frame is drawn from the start, not only once a key has been pressed:
    // the user sees at once that Enter or Space starts.
    ::SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

void TMainForm::LayOut(UINT dpi) {
    formFont_ = FormFont(L"Tahoma", 11, dpi);
    labelFont_ = FormFont(L"Tahoma", 19, dpi);
    formFont_.ApplyTo(StartButton);
    labelFont_.ApplyTo(Label1);
    PlaceControl(StartButton, 8, 48, 75, 25, dpi);
    FitLabel1();
}

void TMainForm::SizeToClientArea(UINT dpi) {
    RECT frame = ScaledRect(0, 0, kClientWidth, kClientHeight, dpi);
    ::AdjustWindowRectExForDpi(&frame, kStyle, TRUE, 0, dpi);
    ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps onto two lines takes client area: the window grows by as much.
    RECT client{};
    ::GetClientRect(window_, &client);
    const int missing = Scaled(kClientHeight, dpi) - client.bottom;
    if (missing > 0) {
        ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left,
                       frame.bottom - frame.top + missing,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TMainForm::FitLabel1() {
    // At 128,16, sized to its text: 6 by 23 while it is empty.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(Label1)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(Label1, text.data(), static_cast<int>(text.size()))));
    RECT place = ScaledRect(128, 16, 6, 23, dpi_);
    if (!text.empty()) {
        const SIZE size = TextSize(Label1, labelFont_.Handle(), text.c_str());
        place.right = place.left + size.cx;
        place.bottom = place.top + size.cy;
    }
    ::SetWindowPos(Label1, nullptr, place.left, place.top, place.right - place.left,
                   place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMainForm::ShowCount(std::int64_t count) {
    // "%6.0d Points repaired": the count right-aligned in six characters.
    std::string caption;
    AppendInteger(caption, count, 6, 0);
    caption += " Points repaired";
    ::SetWindowTextW(Label1, WideFromAscii(caption).c_str());
    FitLabel1();
}

void TMainForm::OnCommand(WORD id) {
    switch (id) {
        case IDM_OPEN1:
            Open1Click();
            break;
        case IDC_STARTBUTTON:
            StartButtonClick();
            break;
        case IDM_EXIT1:
            Exit1Click();
            break;
        case IDM_ABOUT1:
            About1Click();
            break;
        default:
            break;
    }
}

void TMainForm::OnActivate(bool active) {
    if (!active) {
        HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(window_, focus)) {
            lastFocus_ = focus;
        }
        return;
    }
    // Back from a dialog, a box or another program: the keyboard returns where it was, Start
    // when that control is gone or disabled.
    ::SetFocus(lastFocus_ != nullptr && ::IsWindowEnabled(lastFocus_) &&
                       ::IsWindowVisible(lastFocus_)
                   ? lastFocus_
                   : StartButton);
}

void TMainForm::Open1Click() {}

void TMainForm::StartButtonClick() {
    Open1Click();
}

void TMainForm::Exit1Click() {
    ::DestroyWindow(window_);
}

void TMainForm::About1Click() {
    if (aboutBox_ != nullptr) {
        aboutBox_->ShowModal(window_);
    }
}

}  // namespace tolvex::win32
