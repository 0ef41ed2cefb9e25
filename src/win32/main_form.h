#pragma once

#include <windows.h>

#include <cstdint>

#include "form_font.h"

namespace tolvex::win32 {

class TAboutBox;

// The program's only window: a menu, a Start button and a progress label, on the face colour
// of buttons. Start is the default button and has the keyboard whenever the window does;
// Ctrl+O and F1 choose their menu commands.
class TMainForm {
  public:
    explicit TMainForm(HINSTANCE instance);
    ~TMainForm();
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    HWND Handle() const { return window_; }
    // The About box that Help > About and F1 show; the start-up creates it after the window.
    void SetAboutBox(TAboutBox* aboutBox) { aboutBox_ = aboutBox; }
    // Shows the window the first time, with the keyboard on Start.
    void Show(int showCommand);
    // Gives a message of the message loop to the window's keys (its accelerators, then Tab,
    // Enter and the other dialog keys); true when they took it.
    bool TranslateKeys(MSG& message);

    void Open1Click();
    void StartButtonClick();
    void Exit1Click();
    void About1Click();

    // The count in the label, "%6.0d Points repaired", and the label sized to it.
    void ShowCount(std::int64_t count);

    HWND Label1 = nullptr;
    HWND StartButton = nullptr;

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    // Fonts, positions and the window's size for the monitor's dots per inch.
    void LayOut(UINT dpi);
    void SizeToClientArea(UINT dpi);
    void FitLabel1();
    void OnCommand(WORD id);
    void OnActivate(bool active);

    HINSTANCE instance_;
    HWND window_ = nullptr;
    HACCEL accelerators_ = nullptr;
    TAboutBox* aboutBox_ = nullptr;
    // The control that had the keyboard when the window lost it, to give it back.
    HWND lastFocus_ = nullptr;
    UINT dpi_ = 96;
    FormFont formFont_;
    FormFont labelFont_;
};

}  // namespace tolvex::win32
