#pragma once

#include <windows.h>

#include <string>

#include "window_face.h"

namespace tolvex::win32 {

// A modal box with one OK button, which Enter and Esc press too.
void ShowMessage(HWND owner, window::BoxKind kind, const std::wstring& caption,
                 const std::wstring& text);

// The same box with one more button, captioned `choice`; OK stays the default, and Esc and
// Alt+F4 answer OK. True when `choice` was pressed.
bool ShowMessageWithChoice(HWND owner, window::BoxKind kind, const std::wstring& caption,
                           const std::wstring& text, const std::wstring& choice);
// The question AskYesNo has open, so that what it says can change while it waits for an answer.
class OpenQuestion {
  public:
    // Says `text` in the open question instead; nothing when none is open.
    void SayInstead(const std::wstring& text);

  private:
    friend bool AskYesNo(HWND, const std::wstring&, const std::wstring&, OpenQuestion*);
    static HRESULT CALLBACK OnTaskDialog(HWND window, UINT notice, WPARAM, LPARAM,
                                         LONG_PTR question);

    HWND owner_ = nullptr;
    bool asking_ = false;
    // A task dialog's own window, once it is there; nothing for a plain message box.
    HWND taskDialog_ = nullptr;
    // What a task dialog shows: it keeps the pointer, not a copy.
    std::wstring text_;
};

// A modal question with Yes and No; No is the default, and Esc and Alt+F4 answer it. True for
// Yes. `open`, when given, can change what the question says while it is open.
bool AskYesNo(HWND owner, const std::wstring& caption, const std::wstring& text,
              OpenQuestion* open = nullptr);

}  // namespace tolvex::win32
