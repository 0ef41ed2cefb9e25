#pragma once

#include <windows.h>

#include <string>

#include "form_font.h"

namespace tolvex::win32 {

// The small modal box that names the tool and shows its build number, read from the program's
// own version resource. A dialog resource (IDD_ABOUTBOX) with no system menu and no title-bar
// buttons; OK, Enter, Esc and Alt+F4 close it.
class TAboutBox {
  public:
    // Reads the build number once, as the box is created; showing it again reads nothing.
    explicit TAboutBox(HINSTANCE instance);

    // Shows the box modally, centred on `owner` if it is shown, else on the screen; returns
    // once the box is closed.
    void ShowModal(HWND owner);

    // "Build " and the number read, or "Build ?.??".
    const std::wstring& VersionCaption() const { return versionCaption_; }

  private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void FormCreate();
    void OKButtonClick();
    void InitDialog(HWND dialog);
    // Places the controls and sizes the box for the monitor's dots per inch.
    void LayOut(UINT dpi);
    HBRUSH LabelColours(HDC dc) const;

    HINSTANCE instance_;
    HWND dialog_ = nullptr;
    HWND owner_ = nullptr;
    std::wstring versionCaption_;
    FormFont formFont_;
    FormFont labelFont_;
};

}  // namespace tolvex::win32
