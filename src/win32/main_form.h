#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "form_font.h"
#include "window_mailbox.h"

namespace tolvex::win32 {

class TAboutBox;
class RegistrySettings;

// What the window's commands do: the window's logic, which the face connects.
class FormCommands {
  public:
    virtual ~FormCommands() = default;
    // File > Open, Start, Ctrl+O and Enter.
    virtual void Open() = 0;
    // Cancel, and Esc during a run.
    virtual void Cancel() = 0;
    virtual void OpenFolder() = 0;
    // After the copy's place failed: the save dialog again, for the same data file.
    virtual void ChooseAnotherPlace() = 0;
    // One file dropped on the window.
    virtual void DroppedFile(const std::wstring& path) = 0;
    // The window's close button, Alt+F4 or File > Exit; true: close now.
    virtual bool CloseRequested() = 0;
};

// The controls the logic shows, hides, enables and focuses, by their role.
enum class FormControl {
    StartButton,
    CancelButton,  // in Start's place while a run lasts
    Commands,      // the menu's items and their keys, and dropping files
    Count,         // Label1
    ProgressBar,
    OpenFolder,
    AnotherPlace,  // after the copy's place failed it
};

// The program's only window: a menu, a Start button and a progress label, on the face colour
// of buttons; in Start's place during a run a Cancel button, beside the count a progress bar,
// and below them a line naming the copy or what went wrong, with what the run replaced under
// it and a button that shows the copy in its folder. Start is the default button and has the
// keyboard whenever the window does; Ctrl+O and F1 choose their menu commands.
class TMainForm {
  public:
    // `settings`, when given, keeps the window's place and size from one session to the next.
    explicit TMainForm(HINSTANCE instance, RegistrySettings* settings = nullptr);
    ~TMainForm();
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    HWND Handle() const { return window_; }
    // The About box that Help > About and F1 show; the start-up creates it after the window.
    void SetAboutBox(TAboutBox* aboutBox) { aboutBox_ = aboutBox; }
    void SetCommands(FormCommands* commands) { commands_ = commands; }
    // Brings work from other threads (the run's) to the window's.
    WindowMailbox& Mailbox() { return mailbox_; }
    // Shows the window the first time, where it was last, with the keyboard on Start.
    void Show(int showCommand);
    // Gives a message of the message loop to the window's keys (its accelerators, then Tab,
    // Enter, Esc and the other dialog keys); true when they took it.
    bool TranslateKeys(MSG& message);

    void Open1Click();
    void StartButtonClick();
    void Exit1Click();
    void About1Click();

    // The count label's caption, drawn at once, the label sized to it.
    void SetCount(const std::wstring& caption);
    // The count as "%6.0d Points repaired".
    void ShowCount(std::int64_t count);
    // The line below the controls, wrapped onto as many lines as it needs, the window growing
    // to show them; the path in it shortened only when no line can hold it.
    void SetStatus(const std::wstring& before, const std::wstring& path, const std::wstring& after);
    // Below it, wrapped, the window growing to show it: what a run replaced, or why it failed.
    void SetDetails(const std::wstring& text);
    // The share read, in thousandths; nothing: busy for an unknown while.
    void SetProgress(std::optional<int> thousandths);
    void SetVisible(FormControl control, bool visible);
    void SetEnabled(FormControl control, bool enabled);
    void Focus(FormControl control);

    HWND Label1 = nullptr;
    HWND StartButton = nullptr;
    HWND CancelButton = nullptr;
    HWND ProgressBar = nullptr;
    HWND OpenFolderButton = nullptr;
    HWND AnotherPlaceButton = nullptr;
    HWND CopyPathLabel = nullptr;
    HWND Details = nullptr;

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    // The fonts for the monitor's dots per inch.
    void ApplyFonts();
    // The positions for the monitor's dots per inch and the client area's size.
    void LayOut();
    void SizeToClientArea();
    void FitLabel1();
    // Puts the status's text in its line for a line `width` design pixels wide, and returns the
    // height, in design pixels, that shows every line of it.
    int ShowStatus(int width);
    // The height, in pixels, that `text` takes wrapped in `control` at its font, `width` pixels
    // wide.
    int WrappedHeight(HWND control, const std::wstring& text, int width) const;
    // The client height that shows the status and the details whole, in design pixels, the
    // details up to a most; `scrolls`: whether they have more lines than that.
    int DesignHeightForResult(bool* scrolls) const;
    // Makes the window tall enough for the status and the details, never shorter.
    void GrowForResult();
    // The details' scroll bar only when they have more lines than the window grows for.
    void ShowDetailsScrollBar();
    void OnCommand(WORD id);
    void OnActivate(bool active);
    void OnDropFiles(HANDLE drop);
    // Puts the window at its saved place, or centres it when that place is out of reach.
    void RestorePlace(WINDOWPLACEMENT placement);
    void RememberPlacement();
    HWND ControlOf(FormControl control) const;

    HINSTANCE instance_;
    RegistrySettings* settings_;
    HWND window_ = nullptr;
    HACCEL accelerators_ = nullptr;
    TAboutBox* aboutBox_ = nullptr;
    FormCommands* commands_ = nullptr;
    // The control that had the keyboard when the window lost it, to give it back.
    HWND lastFocus_ = nullptr;
    UINT dpi_ = 96;
    bool commandsEnabled_ = true;
    bool detailsScroll_ = false;
    // Where the details start, below the status's lines, in design pixels.
    int detailsTop_ = 0;
    std::wstring statusBefore_, statusPath_, statusAfter_;
    WindowMailbox mailbox_;
    FormFont formFont_;
    FormFont labelFont_;
};

}  // namespace tolvex::win32
