#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "background_run.h"
#include "window_face.h"
#include "window_texts.h"

namespace tolvex::window {

// How the window names a data file it is given, in its dialogs and texts: absolute, so that the
// save dialog opens in its folder and the messages say which file whatever the current folder,
// in the system's own spelling (on Windows, with its own separators).
std::string WholePath(const std::string& path);

// The window's behaviour, the same for every face: the repair command's steps (the open
// dialog, opening the data file, the save dialog with its proposal, creating the copy, the run,
// its end), which box comes when with which text, the progress while a run lasts, cancel,
// what a close request does during a run, and the folder the open dialog starts in. A face
// forwards its handlers here and implements WindowFace; everything runs on the window's thread
// but the run, which reaches the window through WindowFace::Post.
class WindowLogic {
  public:
    // `applicationTitle` captions the error report.
    WindowLogic(WindowFace& face, SettingsStore& settings, std::string applicationTitle);
    // Cancels a run still going and waits for it; nothing is posted to the face after.
    ~WindowLogic();
    WindowLogic(const WindowLogic&) = delete;
    WindowLogic& operator=(const WindowLogic&) = delete;

    // The window is shown: Start has the focus.
    void Shown();
    // File > Open and Start: the whole command, from the open dialog on. The run goes on after
    // this returns; Busy tells when the command has ended.
    void RepairCommand();
    // The command with a data file chosen another way (dropped on the window, named on the
    // command line): from the save dialog on.
    void RepairDataFile(const std::string& path);
    // Cancel and Esc: stops a run; the copy is discarded and the chosen name keeps what it had.
    void CancelRun();
    // The user asks to close the window. During a run the user is asked whether to cancel it;
    // the window then closes once it has ended (CloseWindow). True: close now.
    bool CloseRequested();
    // Shows the last copy in the file manager; where no file manager can be started, says so and
    // offers to copy its path.
    void OpenFolder();
    // After the copy's place failed: the save dialog again, for the same data file.
    void ChooseAnotherPlace();

    // A command is under way: in its dialogs, its run or its boxes. No other starts meanwhile.
    bool Busy() const { return busy_; }

  private:
    // Sends work from the run's thread to the window's thread for as long as the logic lives.
    class Mailbox;
    enum class Stage { Idle, Checking, Writing, Rows, Committing };

    void RepairChosenFile(const std::string& path);
    // Tells why the data file is refused; for a file that is not a data file, offers to repair
    // it all the same. True when the user chose to.
    bool RepairAnyway(RepairSession& session, const std::string& dataPath, RepairOutcome refusal);
    std::string FolderToOpenIn();
    void ForgetLastRun();
    void StartRun(RepairSession session);
    void OnRunNews(const RunNews& news);
    void ShowProgress(const RunNews& news);
    void EndRun();
    void Show(const EndingTexts& texts);
    // After every dialog and box: the window has the keyboard and Start the focus.
    void FocusStart();
    void EndCommand();

    WindowFace& face_;
    SettingsStore& settings_;
    const std::string applicationTitle_;
    std::shared_ptr<Mailbox> mailbox_;
    std::unique_ptr<BackgroundRun> run_;
    // The data file of the command under way, or of the last one.
    std::string dataPath_;
    // A file was at the copy's name when the run began.
    bool earlierAtCopy_ = false;
    std::chrono::steady_clock::time_point runStarted_;
    Stage stage_ = Stage::Idle;
    bool busy_ = false;
    // The user asked the run to stop (Cancel, or Yes to closing during it).
    bool cancelAsked_ = false;
    bool closeAfterRun_ = false;
    // The question whether to close during a run is open.
    bool asking_ = false;
    // The box of a run that ended while that question was open, shown once it is answered No.
    std::optional<BoxText> heldBox_;
    // The data file that "Choose another place" repairs; empty while it is not offered.
    std::string anotherPlaceFor_;
    std::string lastCopy_;
    PathLine status_;
    std::string details_;
    std::string shownCount_;
};

}  // namespace tolvex::window
