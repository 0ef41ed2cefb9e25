#pragma once

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/damage.h"
#include "engine/repair_run.h"
#include "engine/repair_session.h"

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace tolvex::ui {

class TAboutBox;
class TPathLabel;
class TRepairThread;

// The program's only window: a menu, a Start button, a progress label and a line saying where
// the last copy went. File > Open and Start both run the repair command, which leads the user
// through the two file dialogs, repairs the chosen data file into the chosen output and turns
// every refusal and failure into a message.
class TMainForm : public QMainWindow {
    Q_OBJECT

  public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The About box that Help > About shows; the start-up creates it after the window.
    void SetAboutBox(TAboutBox* aboutBox) { aboutBox_ = aboutBox; }

    QLabel* Label1;
    // Where the last run's copy went, below the other controls.
    TPathLabel* CopyPathLabel;
    QPushButton* StartButton;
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

  public slots:
    void Open1Click();
    void StartButtonClick();
    void Exit1Click();
    void About1Click();

  protected:
    // A drop of one data file runs the command with it, except while a command is under way.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A close request during a run is kept until the run has ended and its message is read.
    void closeEvent(QCloseEvent* event) override;

  private:
    static constexpr int kCountRedrawInterval = 1000 / 60;  // milliseconds

    void CreateMenus();
    void CreateControls();
    void CreateFileDialogs();
    // Runs a command, reporting the error that ends it, one command at a time.
    void RunCommand(const std::function<void()>& command);
    void RunRepairCommand();
    // The data file chosen in the open dialog; empty when cancelled.
    QString AskForDataFile();
    // The rest of the command once a data file is chosen: the save dialog, the run, the end.
    void RepairDataFile(const QString& dataFile);
    // The copy's path chosen in the save dialog; empty when cancelled.
    QString AskForCopyName(const std::string& dataPath);
    // Clears the count and the copy's path, so that a new run that ends without its own
    // never shows those of the run before.
    void ForgetLastRun();
    // Repairs on a thread of its own while the window keeps painting with Start and the menus
    // disabled; returns once both files are closed, or throws the error that ended the run.
    // Runs the session off the window's thread; `damage` receives what it replaced or left
    // unread.
    RepairOutcome RunInBackground(RepairSession session, Damage& damage);
    void ShowEndOfRun(TRepairThread& run);
    // The count in the label's caption, sized to it.
    void ShowCount(std::int64_t count);
    // Enables or disables everything that starts a command.
    void SetRunning(bool running);

    TAboutBox* aboutBox_ = nullptr;
    // A command is under way: in its dialogs, its run or its messages.
    bool busy_ = false;
    // Its run is: the controls that start a command are disabled.
    bool running_ = false;
    bool closeAfterRun_ = false;
};

}  // namespace tolvex::ui
