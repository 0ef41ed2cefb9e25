#pragma once

#include <QMainWindow>
#include <functional>
#include <optional>
#include <string>

#include "window_face.h"
#include "window_logic.h"

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;

namespace tolvex::ui {

class TAboutBox;
class TMessageBox;
class TPathLabel;

// The program's only window: a menu, a Start button, a progress label and, below, what the last
// command left said. It is the Qt face of the window logic (src/window/), which holds what the
// window does: File > Open and Start both run its repair command; this class draws it.
class TMainForm : public QMainWindow, public window::WindowFace {
    Q_OBJECT

  public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The About box that Help > About shows; the start-up creates it after the window.
    void SetAboutBox(TAboutBox* aboutBox) { aboutBox_ = aboutBox; }

    QLabel* Label1;
    QPushButton* StartButton;
    // In Start's place while a run lasts; Esc presses it.
    QPushButton* CancelButton;
    // Beside the count while a run lasts: how much of the data file is read.
    QProgressBar* ProgressBar1;
    // After a run: shows the copy in the file manager.
    QPushButton* OpenFolderButton;
    // After the copy's place failed it: the save dialog again, for the same data file.
    QPushButton* AnotherPlaceButton;
    // Below the controls: the progress, where the copy went, or what went wrong.
    TPathLabel* StatusLabel;
    // Below that: what the run replaced, or why it failed.
    QLabel* DetailsLabel;
    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* Open1;
    QAction* Exit1;
    QMenu* Help1;
    QAction* About1;
    QFileDialog* OpenDialog1;
    QFileDialog* SaveDialog1;

    // Runs the repair command with `dataFile` as the data file, as if it had been chosen in the
    // open dialog: the save dialog comes next. For a file dropped on the window or named on
    // the command line (a file manager's "Open with"); ignored while a command is under way.
    void RepairFile(const QString& dataFile);
    // A command is under way: in its dialogs, its run or its boxes.
    bool Busy() const { return logic_.Busy(); }
    // How "Open folder" shows a file, false when nothing could; the desktop's file manager
    // unless replaced (the tests).
    void SetFolderOpener(std::function<bool(const QString&)> opener) {
        folderOpener_ = std::move(opener);
    }

  public slots:
    void Open1Click();
    void StartButtonClick();
    void CancelButtonClick();
    void OpenFolderButtonClick();
    void AnotherPlaceButtonClick();
    void Exit1Click();
    void About1Click();

  protected:
    void showEvent(QShowEvent* event) override;
    // A drop of one data file runs the command with it, except while a command is under way.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // During a run the logic asks first; the window closes once the run has ended.
    void closeEvent(QCloseEvent* event) override;

    // window::WindowFace.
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
    class Settings;

    void CreateMenus();
    void CreateControls();
    void CreateFileDialogs();
    // Captions, access keys, and what a screen reader says of each control.
    void NameControls();
    // Places the controls for the client area's width: the result area and the bar take it.
    void LayOut();
    // Makes the window tall enough for what the result area holds, never shorter.
    void FitResultArea();
    QWidget* WidgetOf(window::Control control) const;
    void RememberGeometry();

    TAboutBox* aboutBox_ = nullptr;
    std::function<bool(const QString&)> folderOpener_;
    // The question AskYesNo has open, if any.
    TMessageBox* question_ = nullptr;
    std::unique_ptr<Settings> settings_;
    window::WindowLogic logic_;
    bool shownOnce_ = false;
    // A modal window of the program has just closed, or the window has just appeared: the next
    // Focus takes the keyboard back for the window even where the window manager gave it to no
    // window at all. Otherwise Focus takes it only while the program has it, so that a run
    // ending in the background never pulls the window in front of another program.
    bool reclaimKeyboard_ = true;
};

}  // namespace tolvex::ui
