#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "main_form.h"
#include "message_boxes.h"
#include "registry_settings.h"
#include "window_face.h"
#include "window_logic.h"

namespace tolvex::win32 {

// The remembered data folder in the registry, as the window logic names folders (UTF-8).
class RegistryStore : public window::SettingsStore {
  public:
    explicit RegistryStore(RegistrySettings& settings) : settings_(settings) {}
    std::string DataFolder() override;
    void SetDataFolder(const std::string& folder) override;

  private:
    RegistrySettings& settings_;
};

// The window logic's face on Windows: the main form's controls, the system's file dialogs and
// message boxes, and the run's news brought to the window's thread through its mailbox. The
// form's commands (menu, buttons, keys, dropped files, closing) go to the logic.
class WindowsFace : public window::WindowFace, public FormCommands {
  public:
    // `applicationTitle` captions the error report and the question before closing in a run.
    WindowsFace(TMainForm& form, RegistrySettings& settings, const std::wstring& applicationTitle);
    ~WindowsFace() override;
    WindowsFace(const WindowsFace&) = delete;
    WindowsFace& operator=(const WindowsFace&) = delete;

    // The form is on the screen: Start has the keyboard.
    void Shown();
    // The command for a data file named outside the window (the command line), from the save
    // dialog on.
    void RepairFile(const std::wstring& path);
    const window::WindowLogic& Logic() const { return logic_; }

    // Shows the file's folder, false when nothing could; replaceable so that a test need not
    // open Explorer.
    std::function<bool(const std::wstring&)> folderShower;

    // FormCommands.
    void Open() override;
    void Cancel() override;
    void OpenFolder() override;
    void ChooseAnotherPlace() override;
    void DroppedFile(const std::wstring& path) override;
    bool CloseRequested() override;

    // WindowFace.
    std::optional<std::string> ChooseFile(const window::FileDialogRequest& request) override;
    void ShowBox(window::BoxKind kind, const std::string& caption,
                 const std::string& text) override;
    bool AskYesNo(const std::string& caption, const std::string& text) override;
    void UpdateQuestion(const std::string& text) override;
    void SetCount(const std::string& caption) override;
    void SetStatus(const window::PathLine& line) override;
    void SetDetails(const std::string& text) override;
    void SetProgress(std::optional<int> thousandths) override;
    void SetVisible(window::Control control, bool visible) override;
    void SetEnabled(window::Control control, bool enabled) override;
    void Focus(window::Control control) override;
    void Post(std::function<void()> work) override;
    bool ShowInFolder(const std::string& path) override;
    void CopyToClipboard(const std::string& text) override;
    void CloseWindow() override;
    std::string DocumentsFolder() override;

  private:
    TMainForm& form_;
    RegistryStore store_;
    OpenQuestion question_;
    window::WindowLogic logic_;
};

// The program's title, as the system's error report names it: the program file's name without
// its extension ("TolvexRecover").
std::wstring ApplicationTitle();

}  // namespace tolvex::win32
