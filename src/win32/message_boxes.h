#pragma once

#include <windows.h>

#include <string>

namespace tolvex::win32 {

enum class BoxIcon { Warning, Information, Stop };

// A modal box with one OK button, which Enter and Esc press too.
void ShowMessage(HWND owner, BoxIcon icon, const std::wstring& caption, const std::wstring& text);

// The same box with one more button, captioned `choice`; OK stays the default, and Esc and
// Alt+F4 answer OK. True when `choice` was pressed.
bool ShowMessageWithChoice(HWND owner, BoxIcon icon, const std::wstring& caption,
                           const std::wstring& text, const std::wstring& choice);

// A modal question with Yes and No; No is the default, and Esc and Alt+F4 answer it. True for
// Yes.
bool AskYesNo(HWND owner, const std::wstring& caption, const std::wstring& text);

}  // namespace tolvex::win32
