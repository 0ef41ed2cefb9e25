#include "message_boxes.h"

#include <commctrl.h>

namespace tolvex::win32 {

namespace {

UINT IconStyle(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Warning:
            return MB_ICONWARNING;
        case BoxIcon::Information:
            return MB_ICONINFORMATION;
        case BoxIcon::Stop:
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

PCWSTR TaskDialogIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Warning:
            return TD_WARNING_ICON;
        case BoxIcon::Information:
            return TD_INFORMATION_ICON;
        case BoxIcon::Stop:
            return TD_ERROR_ICON;
    }
    return nullptr;
}

}  // namespace

void ShowMessage(HWND owner, BoxIcon icon, const std::wstring& caption, const std::wstring& text) {
    // A box with only OK takes Esc and Alt+F4 as OK.
    ::MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | IconStyle(icon));
}

bool ShowMessageWithChoice(HWND owner, BoxIcon icon, const std::wstring& caption,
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
        box.pszMainIcon = TaskDialogIcon(icon);
        box.pszContent = text.c_str();
        int pressed = IDOK;
        if (SUCCEEDED(taskDialog(&box, &pressed, nullptr, nullptr))) {
            return pressed == kChoiceId;
        }
    }
    const std::wstring question = text + L"\n\n" + choice + L"?";
    return ::MessageBoxW(owner, question.c_str(), caption.c_str(),
                         MB_YESNO | MB_DEFBUTTON2 | IconStyle(icon)) == IDYES;
}

bool AskYesNo(HWND owner, const std::wstring& caption, const std::wstring& text) {
    // MessageBoxW's Yes and No box takes neither Esc nor Alt+F4; the task dialog takes both,
    // as a cancel, which answers No.
    if (TaskDialogCall taskDialog = TaskDialogIndirectCall()) {
        TASKDIALOGCONFIG question{};
        question.cbSize = sizeof(question);
        question.hwndParent = owner;
        question.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
        question.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
        question.pszWindowTitle = caption.c_str();
        question.pszMainIcon = TD_WARNING_ICON;
        question.pszContent = text.c_str();
        question.nDefaultButton = IDNO;
        int pressed = IDNO;
        if (SUCCEEDED(taskDialog(&question, &pressed, nullptr, nullptr))) {
            return pressed == IDYES;
        }
    }
    return ::MessageBoxW(owner, text.c_str(), caption.c_str(),
                         MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING) == IDYES;
}

}  // namespace tolvex::win32
