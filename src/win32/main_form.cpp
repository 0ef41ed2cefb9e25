#include "main_form.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <string>

#include "about_box.h"
#include "accessible_names.h"
#include "dpi.h"
#include "path_line.h"
#include "platform/text_conversion_win32.h"
#include "registry_settings.h"
#include "resource_ids.h"
#include "window_placement.h"
#include "window_texts.h"

namespace tolvex::win32 {

namespace {

constexpr wchar_t kClassName[] = L"TMainForm";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// The client area below the menu, in design pixels: the window's size, and its least one.
constexpr int kClientWidth = 463;
constexpr int kClientHeight = 109;
// Where the status starts, the height of its one line, and the most lines the details take
// before they scroll.
constexpr int kStatusTop = 84;
constexpr int kStatusLineHeight = 17;
constexpr int kMostDetailLines = 12;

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

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

HWND MakeControl(HWND parent, HINSTANCE instance, const wchar_t* kind, const wchar_t* text,
                 DWORD style, int id) {
    return ::CreateWindowExW(0, kind, text, WS_CHILD | style, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

// Whether a control is there to press: shown (whether its window is yet or not) and enabled.
bool Pressable(HWND control) {
    return (::GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0 &&
           ::IsWindowEnabled(control);
}

std::wstring Wide(std::string_view text) {
    return platform::WideFromUtf8(std::string(text));
}

// A control's caption, "&" before its access key.
std::wstring CaptionOf(window::Control control) {
    return Wide(window::WordsOf(control).caption);
}

// A place as GetWindowPlacement gives it is in workspace coordinates, which start at the top
// left of the primary monitor's work area: where that lies on the screen.
POINT WorkspaceOrigin() {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return POINT{info.rcWork.left, info.rcWork.top};
}

// How a window shown as `showCommand` is shown when it was maximised: maximised again, unless it
// is asked to start minimised or hidden.
int ShownAsSaved(int showCommand, const WINDOWPLACEMENT& saved) {
    const bool plain =
        showCommand == SW_SHOWNORMAL || showCommand == SW_SHOWDEFAULT || showCommand == SW_SHOW;
    return saved.showCmd == SW_SHOWMAXIMIZED && plain ? SW_SHOWMAXIMIZED : showCommand;
}

}  // namespace

TMainForm::TMainForm(HINSTANCE instance, RegistrySettings* settings)
    : instance_(instance), settings_(settings) {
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
    if (settings_ != nullptr) {
        if (std::optional<WINDOWPLACEMENT> placement = settings_->MainFormPlacement()) {
            showCommand = ShownAsSaved(showCommand, *placement);
            RestorePlace(*placement);
        }
    }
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
            mailbox_.SetWindow(window_);
            dpi_ = ::GetDpiForWindow(window_);
            CreateControls();
            ApplyFonts();
            SizeToClientArea();
            LayOut();
            ::DragAcceptFiles(window_, TRUE);
            return 0;
        case WM_SIZE:
            LayOut();
            return 0;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam));
            return 0;
        case DM_GETDEFID:
            // Enter presses Start, as in a dialog, while it is there to press.
            return Pressable(StartButton) ? MAKELRESULT(IDC_STARTBUTTON, DC_HASDEFID) : 0;
        case WM_ACTIVATE:
            OnActivate(LOWORD(wParam) != WA_INACTIVE);
            return 0;
        case WM_SETFOCUS:
            OnActivate(true);
            return 0;
        case WM_CTLCOLORSTATIC: {
            // The labels, and the read-only lines that can be selected, on the face colour.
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
            const RECT* proposed = reinterpret_cast<const RECT*>(lParam);
            ::SetWindowPos(window_, nullptr, proposed->left, proposed->top,
                           proposed->right - proposed->left, proposed->bottom - proposed->top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            ApplyFonts();
            LayOut();
            return 0;
        }
        case WindowMailbox::kMessage:
            mailbox_.RunPosted();
            return 0;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HANDLE>(wParam));
            return 0;
        case WM_CLOSE:
            Exit1Click();
            return 0;
        case WM_DESTROY:
            // Work still on its way is dropped: nothing runs for a window that is gone.
            mailbox_.SetWindow(nullptr);
            RememberPlacement();
            window_ = nullptr;
            ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcW(window_, message, wParam, lParam);
    }
}

void TMainForm::CreateControls() {
    using window::Control;
    StartButton =
        MakeControl(window_, instance_, L"BUTTON", CaptionOf(Control::StartButton).c_str(),
                    WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDC_STARTBUTTON);
    CancelButton =
        MakeControl(window_, instance_, L"BUTTON", CaptionOf(Control::CancelButton).c_str(),
                    WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
    // Hidden until a run reaches its data rows.
    // Sized to its caption and never wrapped: a count right-aligned with spaces would otherwise
    // break before "repaired" when the label is a pixel narrower than the static draws it.
    Label1 = MakeControl(window_, instance_, L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_NOPREFIX,
                         IDC_LABEL1);
    // The bar draws no text: its text is its name, which the system's accessibility reads.
    ProgressBar =
        MakeControl(window_, instance_, PROGRESS_CLASSW,
                    Wide(window::WordsOf(Control::ProgressBar).name).c_str(), 0, IDC_PROGRESSBAR);
    ::SendMessageW(ProgressBar, PBM_SETRANGE32, 0, 1000);
    AnotherPlaceButton =
        MakeControl(window_, instance_, L"BUTTON", CaptionOf(Control::AnotherPlace).c_str(),
                    WS_TABSTOP | BS_PUSHBUTTON, IDC_ANOTHERPLACE);
    OpenFolderButton =
        MakeControl(window_, instance_, L"BUTTON", CaptionOf(Control::OpenFolder).c_str(),
                    WS_TABSTOP | BS_PUSHBUTTON, IDC_OPENFOLDER);
    // Read-only edit boxes rather than labels, so that a path can be selected and copied; the
    // status wraps its words onto as many lines as it needs.
    CopyPathLabel = MakeControl(window_, instance_, L"EDIT", L"",
                                WS_VISIBLE | ES_READONLY | ES_MULTILINE, IDC_COPYPATHLABEL);
    // The scroll bar comes only with more lines than the window grows for (SetDetails).
    Details = MakeControl(window_, instance_, L"EDIT", L"", ES_READONLY | ES_MULTILINE | WS_VSCROLL,
                          IDC_DETAILS);
    ::ShowScrollBar(Details, SB_VERT, FALSE);
    // What screen readers say of each: a button's caption names it; the others are named here.
    const struct {
        HWND control;
        Control role;
    } described[] = {
        {StartButton, Control::StartButton},
        {CancelButton, Control::CancelButton},
        {Label1, Control::Count},
        {ProgressBar, Control::ProgressBar},
        {OpenFolderButton, Control::OpenFolder},
        {AnotherPlaceButton, Control::AnotherPlace},
    };
    for (const auto& d : described) {
        const window::ControlWords words = window::WordsOf(d.role);
        const bool named = d.role == Control::ProgressBar;
        NameForScreenReaders(d.control, named ? Wide(words.name) : std::wstring(),
                             Wide(words.description));
    }
    NameForScreenReaders(CopyPathLabel, L"", Wide(window::kStatusDescription));
    NameForScreenReaders(Details, L"", Wide(window::kDetailsDescription));
    // The keyboard's focus frame is drawn from the start, not only once a key has been pressed:
    // the user sees at once that Enter or Space starts.
    ::SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

void TMainForm::ApplyFonts() {
    FormFont form(L"Tahoma", 11, dpi_);
    FormFont label(L"Tahoma", 19, dpi_);
    for (HWND control : {StartButton, CancelButton, OpenFolderButton, AnotherPlaceButton,
                         CopyPathLabel, Details}) {
        form.ApplyTo(control);
    }
    label.ApplyTo(Label1);
    // The fonts of the last size go once no control draws with them any more.
    formFont_ = std::move(form);
    labelFont_ = std::move(label);
}

void TMainForm::LayOut() {
    if (StartButton == nullptr) {
        return;
    }
    // The client area in design pixels: the controls on the right and the lines below take
    // the width the user gives the window.
    RECT client{};
    ::GetClientRect(window_, &client);
    const int width = std::max(::MulDiv(client.right, kDesignDpi, dpi_), kClientWidth);
    const int height = std::max(::MulDiv(client.bottom, kDesignDpi, dpi_), kClientHeight);

    PlaceControl(StartButton, 8, 48, 75, 25, dpi_);
    PlaceControl(CancelButton, 8, 48, 75, 25, dpi_);
    PlaceControl(OpenFolderButton, width - 8 - 75, 48, 75, 25, dpi_);
    // Left of Open folder, which shows with it after a full disk; as wide as its caption.
    const SIZE caption = TextSize(AnotherPlaceButton, formFont_.Handle(),
                                  CaptionOf(window::Control::AnotherPlace).c_str());
    const int placeWidth = std::max(75, ::MulDiv(caption.cx, kDesignDpi, dpi_) + 16);
    PlaceControl(AnotherPlaceButton, width - 8 - 75 - 8 - placeWidth, 48, placeWidth, 25, dpi_);
    PlaceControl(ProgressBar, 128, 52, width - 128 - 8 - 75 - 8, 17, dpi_);
    const int statusHeight = ShowStatus(width);
    PlaceControl(CopyPathLabel, 8, kStatusTop, width - 16, statusHeight, dpi_);
    detailsTop_ = kStatusTop + statusHeight + 3;
    PlaceControl(Details, 8, detailsTop_, width - 16, std::max(height - detailsTop_ - 4, 0), dpi_);
    FitLabel1();
    ShowDetailsScrollBar();
}

void TMainForm::ShowDetailsScrollBar() {
    // The edit box shows its bar again whenever its text or size changes.
    ::ShowScrollBar(Details, SB_VERT, detailsScroll_);
}

void TMainForm::SizeToClientArea() {
    RECT frame = ScaledRect(0, 0, kClientWidth, kClientHeight, dpi_);
    ::AdjustWindowRectExForDpi(&frame, kStyle, TRUE, 0, dpi_);
    ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps onto two lines takes client area: the window grows by as much.
    RECT client{};
    ::GetClientRect(window_, &client);
    const int missing = Scaled(kClientHeight, dpi_) - client.bottom;
    if (missing > 0) {
        ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left,
                       frame.bottom - frame.top + missing,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TMainForm::FitLabel1() {
    // At 128,16, sized to its text: 6 by 23 while it is empty.
    const std::wstring text = TextOf(Label1);
    RECT place = ScaledRect(128, 16, 6, 23, dpi_);
    if (!text.empty()) {
        const SIZE size = TextSize(Label1, labelFont_.Handle(), text.c_str());
        place.right = place.left + size.cx;
        place.bottom = place.top + size.cy;
    }
    ::SetWindowPos(Label1, nullptr, place.left, place.top, place.right - place.left,
                   place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMainForm::SetCount(const std::wstring& caption) {
    if (caption == TextOf(Label1)) {
        return;
    }
    ::SetWindowTextW(Label1, caption.c_str());
    FitLabel1();
    // Drawn now: the count must rise on the screen even while the window is busy.
    ::UpdateWindow(Label1);
}

void TMainForm::ShowCount(std::int64_t count) {
    const std::string caption = window::CountCaption(count);
    SetCount(std::wstring(caption.begin(), caption.end()));
}

void TMainForm::SetStatus(const std::wstring& before, const std::wstring& path,
                          const std::wstring& after) {
    statusBefore_ = before;
    statusPath_ = path;
    statusAfter_ = after;
    LayOut();
    GrowForResult();
}

int TMainForm::WrappedHeight(HWND control, const std::wstring& text, int width) const {
    HDC dc = ::GetDC(control);
    HGDIOBJ previous = ::SelectObject(dc, formFont_.Handle());
    RECT needed{0, 0, width, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
                DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    ::SelectObject(dc, previous);
    ::ReleaseDC(control, dc);
    return needed.bottom;
}

int TMainForm::ShowStatus(int width) {
    // An edit box keeps a few pixels of margin on either side; the lines are measured a little
    // narrower than it wraps them, so that they are never more than measured.
    const int room = Scaled(width - 16, dpi_) - Scaled(6, dpi_);
    const HFONT font = formFont_.Handle();
    const std::wstring shown =
        WrappedPathLine(statusBefore_, statusPath_, statusAfter_, room, [&](const std::wstring& t) {
            return static_cast<int>(TextSize(CopyPathLabel, font, t.c_str()).cx);
        });
    if (shown != TextOf(CopyPathLabel)) {
        ::SetWindowTextW(CopyPathLabel, shown.c_str());
    }
    if (shown.empty()) {
        return kStatusLineHeight;
    }
    const int pixels =
        WrappedHeight(CopyPathLabel, shown, room - Scaled(2, dpi_)) + Scaled(2, dpi_);
    return std::max(kStatusLineHeight, ::MulDiv(pixels, kDesignDpi, dpi_));
}

int TMainForm::DesignHeightForResult(bool* scrolls) const {
    *scrolls = false;
    const std::wstring text = TextOf(Details);
    if (text.empty()) {
        return std::max(kClientHeight, detailsTop_);
    }
    RECT box{};
    ::GetClientRect(Details, &box);
    HDC dc = ::GetDC(Details);
    HGDIOBJ previous = ::SelectObject(dc, formFont_.Handle());
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, previous);
    ::ReleaseDC(Details, dc);
    const int needed = WrappedHeight(Details, text, box.right);
    const int most = kMostDetailLines * metrics.tmHeight;
    *scrolls = needed > most;
    const int pixels = std::min<int>(needed, most) + Scaled(4, dpi_);
    return std::max(kClientHeight, detailsTop_ + ::MulDiv(pixels, kDesignDpi, dpi_) + 4);
}

void TMainForm::SetDetails(const std::wstring& text) {
    // An edit box breaks lines at CR LF only.
    std::wstring lines;
    for (wchar_t c : text) {
        if (c == L'\n') {
            lines += L'\r';
        }
        lines += c;
    }
    ::SetWindowTextW(Details, lines.c_str());
    ::ShowWindow(Details, lines.empty() ? SW_HIDE : SW_SHOWNA);
    GrowForResult();
}

void TMainForm::GrowForResult() {
    const int wanted = Scaled(DesignHeightForResult(&detailsScroll_), dpi_);
    ShowDetailsScrollBar();
    // The window grows to show them whole, never shrinks under the user.
    if (::IsZoomed(window_)) {
        return;
    }
    RECT client{};
    ::GetClientRect(window_, &client);
    if (client.bottom < wanted) {
        RECT frame{};
        ::GetWindowRect(window_, &frame);
        ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left,
                       frame.bottom - frame.top + wanted - client.bottom,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TMainForm::SetProgress(std::optional<int> thousandths) {
    const LONG_PTR style = ::GetWindowLongPtrW(ProgressBar, GWL_STYLE);
    const bool marquee = !thousandths;
    if (marquee != ((style & PBS_MARQUEE) != 0)) {
        ::SetWindowLongPtrW(ProgressBar, GWL_STYLE,
                            marquee ? style | PBS_MARQUEE : style & ~LONG_PTR{PBS_MARQUEE});
        ::SendMessageW(ProgressBar, PBM_SETMARQUEE, marquee, 0);
    }
    if (thousandths) {
        ::SendMessageW(ProgressBar, PBM_SETPOS, static_cast<WPARAM>(*thousandths), 0);
    }
}

HWND TMainForm::ControlOf(FormControl control) const {
    switch (control) {
        case FormControl::StartButton:
            return StartButton;
        case FormControl::CancelButton:
            return CancelButton;
        case FormControl::Count:
            return Label1;
        case FormControl::ProgressBar:
            return ProgressBar;
        case FormControl::OpenFolder:
            return OpenFolderButton;
        case FormControl::AnotherPlace:
            return AnotherPlaceButton;
        case FormControl::Commands:
            return nullptr;
    }
    return nullptr;
}

void TMainForm::SetVisible(FormControl control, bool visible) {
    if (HWND shown = ControlOf(control)) {
        ::ShowWindow(shown, visible ? SW_SHOWNA : SW_HIDE);
        if (visible) {
            ::UpdateWindow(shown);
        }
    }
}

void TMainForm::SetEnabled(FormControl control, bool enabled) {
    if (control != FormControl::Commands) {
        ::EnableWindow(ControlOf(control), enabled);
        return;
    }
    // The menu's items, with them their keys, and dropping files.
    commandsEnabled_ = enabled;
    HMENU menu = ::GetMenu(window_);
    for (UINT item : {IDM_OPEN1, IDM_EXIT1, IDM_ABOUT1}) {
        ::EnableMenuItem(menu, item, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    }
    ::DragAcceptFiles(window_, enabled);
}

void TMainForm::Focus(FormControl control) {
    HWND focused = ControlOf(control);
    if (focused == nullptr) {
        return;
    }
    if (::GetForegroundWindow() != window_ && ::IsWindowVisible(window_)) {
        ::SetForegroundWindow(window_);
    }
    ::SetFocus(focused);
    lastFocus_ = focused;
    // Start is the default button again, with its thick frame.
    if (control == FormControl::StartButton) {
        ::SendMessageW(window_, DM_SETDEFID, IDC_STARTBUTTON, 0);
    }
}

void TMainForm::OnCommand(WORD id) {
    switch (id) {
        case IDM_OPEN1:
            if (commandsEnabled_) {
                Open1Click();
            }
            break;
        case IDC_STARTBUTTON:
            // Enter reaches here too: only while Start is there to press.
            if (Pressable(StartButton)) {
                StartButtonClick();
            }
            break;
        case IDCANCEL:
            // Esc reaches here whatever has the keyboard: it cancels a run, and nothing else.
            if (Pressable(CancelButton) && commands_ != nullptr) {
                commands_->Cancel();
            }
            break;
        case IDC_OPENFOLDER:
            if (Pressable(OpenFolderButton) && commands_ != nullptr) {
                commands_->OpenFolder();
            }
            break;
        case IDC_ANOTHERPLACE:
            // Alt+C reaches here too: only while it is there to press.
            if (Pressable(AnotherPlaceButton) && commands_ != nullptr) {
                commands_->ChooseAnotherPlace();
            }
            break;
        case IDM_EXIT1:
            Exit1Click();
            break;
        case IDM_ABOUT1:
            if (commandsEnabled_) {
                About1Click();
            }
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
    // when that control is gone or disabled, Cancel while a run lasts.
    HWND focus = nullptr;
    for (HWND candidate : {lastFocus_, StartButton, CancelButton}) {
        if (candidate != nullptr && Pressable(candidate)) {
            focus = candidate;
            break;
        }
    }
    ::SetFocus(focus != nullptr ? focus : window_);
}

void TMainForm::OnDropFiles(HANDLE dropped) {
    auto drop = static_cast<HDROP>(dropped);
    std::wstring path;
    if (::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        path.resize(::DragQueryFileW(drop, 0, nullptr, 0) + 1);
        path.resize(::DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
    }
    // The drop is over before the command starts: its dialogs must not keep Explorer waiting.
    ::DragFinish(drop);
    // One file, not a folder; anything else is not taken.
    const DWORD attributes =
        path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(path.c_str());
    if (commandsEnabled_ && commands_ != nullptr && attributes != INVALID_FILE_ATTRIBUTES &&
        !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        commands_->DroppedFile(path);
    }
}

void TMainForm::RestorePlace(WINDOWPLACEMENT placement) {
    const POINT origin = WorkspaceOrigin();
    RECT saved = placement.rcNormalPosition;
    ::OffsetRect(&saved, origin.x, origin.y);
    // The title bar: the frame's top edge and the caption below it.
    const LONG titleHeight = ::GetSystemMetricsForDpi(SM_CYFRAME, dpi_) +
                             ::GetSystemMetricsForDpi(SM_CXPADDEDBORDER, dpi_) +
                             ::GetSystemMetricsForDpi(SM_CYCAPTION, dpi_);
    std::optional<RECT> place = RestoredPlace(saved, titleHeight, WorkAreas());
    if (!place) {
        CentreOnOwnerOrScreen(window_, nullptr);
        return;
    }
    ::OffsetRect(&*place, -origin.x, -origin.y);
    placement.rcNormalPosition = *place;
    placement.flags = 0;
    placement.showCmd = SW_HIDE;  // Show shows it, as it was left
    ::SetWindowPlacement(window_, &placement);
}

void TMainForm::RememberPlacement() {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (settings_ != nullptr && ::GetWindowPlacement(window_, &placement)) {
        settings_->SetMainFormPlacement(placement);
    }
}

void TMainForm::Open1Click() {
    if (commands_ != nullptr) {
        commands_->Open();
    }
}

void TMainForm::StartButtonClick() {
    Open1Click();
}

void TMainForm::Exit1Click() {
    // During a run the logic asks first, and closes the window itself once the run has ended.
    if (commands_ == nullptr || commands_->CloseRequested()) {
        ::DestroyWindow(window_);
    }
}

void TMainForm::About1Click() {
    if (aboutBox_ != nullptr) {
        aboutBox_->ShowModal(window_);
    }
}

}  // namespace tolvex::win32
