#include "message_boxes.h"

#include <commctrl.h>

namespace tolvex::win32 {

namespace {

UINT IconStyle(window::BoxKind kind) {
    switch (kind) {
        case window::BoxKind::Warning:
            return MB_ICONWARNING;
        case window::BoxKind::Information:
            return MB_ICONINFORMATION;
        case window::BoxKind::Error:
            return MB_ICONERROR;
    }
    return 0;
}

// The task dialog of the version 6 controls, looked up when it is needed: a program without
// their manifest (the tests) still starts, as it would not if it imported the call.
using TaskDialogCall = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

TaskDialogCall TaskDialogIndirectCall() {
    HMODULE controls = ::GetModuleHandleW(L"comctl32.dll");
    if (controls == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<TaskDialogCall>(
        reinterpret_cast<void*>(::GetProcAddress(controls, "TaskDialogIndirect")));
}

PCWSTR TaskDialogIcon(window::BoxKind kind) {
    switch (kind) {
        case window::BoxKind::Warning:
            return TD_WARNING_ICON;
        case window::BoxKind::Information:
            return TD_INFORMATION_ICON;
        case window::BoxKind::Error:
            return TD_ERROR_ICON;
    }
    return nullptr;
}

// The text of a message box is the static control with this identifier.
constexpr int kMessageBoxText = 0xFFFF;

struct BoxSearch {
    HWND owner;
    HWND found = nullptr;
};

BOOL CALLBACK FindBoxOf(HWND window, LPARAM searching) {
    auto* search = reinterpret_cast<BoxSearch*>(searching);
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    if (::IsWindowVisible(window) && std::wstring(name) == L"#32770" &&
        ::GetWindow(window, GW_OWNER) == search->owner) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

void ShowMessage(HWND owner, window::BoxKind kind, const std::wstring& caption,
                 const std::wstring& text) {
    // A box with only OK takes Esc and Alt+F4 as OK.
    ::MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | IconStyle(kind));
}

bool ShowMessageWithChoice(HWND owner, window::BoxKind kind, const std::wstring& caption,
                           const std::wstring& text, const std::wstring& choice) {
    // The task dialog takes a button of our own beside OK; MessageBoxW takes none, so without
    // it the choice is asked as a question after the text, Yes for the choice.
    constexpr int kChoiceId = 100;
    if (TaskDialogCall taskDialog = TaskDialogIndirectCall()) {
        const TASKDIALOG_BUTTON buttons[] = {{kChoiceId, choice.c_str()}};
        TASKDIALOGCONFIG box{};
        box.cbSize = sizeof(box);
        box.hwndParent = owner;
        box.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
        box.dwCommonButtons = TDCBF_OK_BUTTON;
        box.pButtons = buttons;
        box.cButtons = 1;
        box.nDefaultButton = IDOK;
        box.pszWindowTitle = caption.c_str();
        box.pszMainIcon = TaskDialogIcon(kind);
        box.pszContent = text.c_str();
        int pressed = IDOK;
        if (SUCCEEDED(taskDialog(&box, &pressed, nullptr, nullptr))) {
            return pressed == kChoiceId;
        }
    }
    const std::wstring question = text + L"\n\n" + choice + L"?";
    return ::MessageBoxW(owner, question.c_str(), caption.c_str(),
                         MB_YESNO | MB_DEFBUTTON2 | IconStyle(kind)) == IDYES;
}

void OpenQuestion::SayInstead(const std::wstring& text) {
    if (!asking_) {
        return;
    }
    if (taskDialog_ != nullptr) {
        text_ = text;
        ::SendMessageW(taskDialog_, TDM_SET_ELEMENT_TEXT, TDE_CONTENT,
                       reinterpret_cast<LPARAM>(text_.c_str()));
        return;
    }
    // A plain message box, found among the windows of this thread that the owner owns.
    BoxSearch search{owner_};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindBoxOf, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) {
        ::SetDlgItemTextW(search.found, kMessageBoxText, text.c_str());
    }
}

HRESULT CALLBACK OpenQuestion::OnTaskDialog(HWND window, UINT notice, WPARAM, LPARAM,
                                            LONG_PTR question) {
    auto* open = reinterpret_cast<OpenQuestion*>(question);
    if (notice == TDN_CREATED) {
        open->taskDialog_ = window;
    } else if (notice == TDN_DESTROYED) {
        open->taskDialog_ = nullptr;
    }
    return S_OK;
}

bool AskYesNo(HWND owner, const std::wstring& caption, const std::wstring& text,
              OpenQuestion* open) {
    OpenQuestion unused;
    OpenQuestion& question = open != nullptr ? *open : unused;
    question.owner_ = owner;
    question.asking_ = true;
    question.text_ = text;
    bool yes = false;
    bool answered = false;
    // MessageBoxW's Yes and No box takes neither Esc nor Alt+F4; the task dialog takes both,
    // as a cancel, which answers No.
    if (TaskDialogCall taskDialog = TaskDialogIndirectCall()) {
        TASKDIALOGCONFIG config{};
        config.cbSize = sizeof(config);
        config.hwndParent = owner;
        config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
        config.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
        config.pszWindowTitle = caption.c_str();
        config.pszMainIcon = TD_WARNING_ICON;
        config.pszContent = question.text_.c_str();
        config.nDefaultButton = IDNO;
        config.pfCallback = OpenQuestion::OnTaskDialog;
        config.lpCallbackData = reinterpret_cast<LONG_PTR>(&question);
        int pressed = IDNO;
        if (SUCCEEDED(taskDialog(&config, &pressed, nullptr, nullptr))) {
            yes = pressed == IDYES;
            answered = true;
        }
    }
    if (!answered) {
        yes = ::MessageBoxW(owner, text.c_str(), caption.c_str(),
                            MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING) == IDYES;
    }
    question.asking_ = false;
    question.taskDialog_ = nullptr;
    return yes;
}

}  // namespace tolvex::win32
