#include "window_logic.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/errors.h"
#include "engine/output_name.h"
#include "engine/pieces_in_order.h"
#include "platform/paths.h"

namespace tolvex::window {
namespace {

bool IsFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(platform::NativePath(path), error);
}

}  // namespace

std::string WholePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute =
        std::filesystem::absolute(platform::NativePath(path), error);
    return error ? path : platform::Utf8Path(absolute.lexically_normal());
}

// Work posted from the run's thread runs on the window's thread only while the logic lives:
// the logic closes the mailbox, on the window's thread, before it goes, and the posted work
// looks at it there before it runs, so nothing reaches a logic that is gone, and nothing is
// posted to a face once the logic's destructor has begun.
class WindowLogic::Mailbox : public std::enable_shared_from_this<Mailbox> {
  public:
    explicit Mailbox(WindowFace& face) : face_(face) {}

    void Send(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        if (!open_) {
            return;
        }
        face_.Post([self = shared_from_this(), work = std::move(work)] {
            if (self->IsOpen()) {
                work();
            }
        });
    }
    void Close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }

  private:
    bool IsOpen() {
        std::lock_guard lock(mutex_);
        return open_;
    }

    WindowFace& face_;
    std::mutex mutex_;
    bool open_ = true;
};

WindowLogic::WindowLogic(WindowFace& face, SettingsStore& settings, std::string applicationTitle)
    : face_(face),
      settings_(settings),
      applicationTitle_(std::move(applicationTitle)),
      mailbox_(std::make_shared<Mailbox>(face)) {}

WindowLogic::~WindowLogic() {
    mailbox_->Close();
    run_.reset();
}

void WindowLogic::Shown() {
    FocusStart();
}

void WindowLogic::FocusStart() {
    face_.Focus(Control::StartButton);
}

void WindowLogic::RepairCommand() {
    if (busy_) {
        return;
    }
    busy_ = true;
    FileDialogRequest open;
    open.kind = FileDialogRequest::Kind::Open;
    open.title = kOpenDialogTitle;
    open.folder = FolderToOpenIn();
    // A name typed that names no file is refused by the dialog, which stays open for another.
    open.mustExist = true;
    const std::optional<std::string> chosen = face_.ChooseFile(open);
    FocusStart();
    if (chosen && !chosen->empty()) {
        RepairChosenFile(*chosen);
    }
    if (!run_) {
        EndCommand();
    }
}

void WindowLogic::RepairDataFile(const std::string& path) {
    if (busy_) {
        return;
    }
    busy_ = true;
    RepairChosenFile(path);
    if (!run_) {
        EndCommand();
    }
}

// The open dialog starts in the folder of the last data file, else in the user's documents;
// left to itself, a dialog would start wherever the program was started, "/" from a menu.
std::string WindowLogic::FolderToOpenIn() {
    for (const std::string& folder : {settings_.DataFolder(), face_.DocumentsFolder()}) {
        if (IsFolder(folder)) {
            return folder;
        }
    }
    return {};
}

void WindowLogic::ChooseAnotherPlace() {
    if (busy_ || anotherPlaceFor_.empty()) {
        return;
    }
    busy_ = true;
    RepairChosenFile(anotherPlaceFor_);
    if (!run_) {
        EndCommand();
    }
}

void WindowLogic::RepairChosenFile(const std::string& path) {
    const std::string dataPath = WholePath(path);
    dataPath_ = dataPath;
    const std::string folder = FolderOf(dataPath);
    if (IsFolder(folder)) {
        settings_.SetDataFolder(folder);
    }
    std::optional<RepairSession> session;
    try {
        session.emplace(RepairSession::OpenDataFile(dataPath));
    } catch (const IoFailure& failure) {
        ForgetLastRun();
        Show(CannotOpenTexts(dataPath, failure));
        return;
    }

    FileDialogRequest save;
    save.kind = FileDialogRequest::Kind::Save;
    save.title = kSaveDialogTitle;
    save.folder = folder;
    // NAME.repaired.csv, by the rule the command line names its copies with.
    save.proposal = RepairedCopyName(dataPath);
    save.filterName = kSaveFilterName;
    save.filterPattern = kSaveFilterPattern;
    save.defaultExtension = kSaveDefaultExtension;
    const std::optional<std::string> output = face_.ChooseFile(save);
    FocusStart();
    if (!output || output->empty()) {
        return;  // the session closes the data file
    }
    ForgetLastRun();
    // Whether a file is there, which a run that writes nothing leaves as it was: the endings
    // say so.
    std::error_code error;
    earlierAtCopy_ = std::filesystem::exists(platform::NativePath(*output), error);
    try {
        // The save dialog has asked before replacing a file. The data file itself, under any
        // name, is refused before anything is written.
        session->CreateCopy(*output, ExistingOutput::Replace);
    } catch (const CannotCreate& problem) {
        session.reset();
        Show(CannotCreateTexts(problem));
        return;
    }
    StartRun(std::move(*session));
}

void WindowLogic::ForgetLastRun() {
    face_.SetVisible(Control::Count, false);
    face_.SetCount({});
    shownCount_.clear();
    status_ = {};
    face_.SetStatus(status_);
    details_.clear();
    face_.SetDetails(details_);
    face_.SetVisible(Control::OpenFolder, false);
    face_.SetVisible(Control::AnotherPlace, false);
    lastCopy_.clear();
}

void WindowLogic::StartRun(RepairSession session) {
    stage_ = Stage::Checking;
    cancelAsked_ = false;
    run_ = std::make_unique<BackgroundRun>(std::move(session),
                                           [mailbox = mailbox_, this](const RunNews& news) {
                                               mailbox->Send([this, news] { OnRunNews(news); });
                                           });
    // Input meant for the run is refused rather than queued: a disabled control drops it.
    face_.SetEnabled(Control::StartButton, false);
    face_.SetEnabled(Control::Commands, false);
    runStarted_ = std::chrono::steady_clock::now();
    // A large data file is repaired in pieces on every core, as by tolvex-repair.
    run_->Start(AfterError::KeepRowsWritten, ThreadsPerRun());
}

void WindowLogic::OnRunNews(const RunNews& news) {
    if (!run_) {
        return;
    }
    switch (news.event) {
        case RunEvent::Started:
            // Cancel takes Start's place, and the keyboard: Esc and Space press it, Enter not.
            stage_ = Stage::Writing;
            face_.SetVisible(Control::StartButton, false);
            face_.SetEnabled(Control::CancelButton, true);
            face_.SetVisible(Control::CancelButton, true);
            face_.Focus(Control::CancelButton);
            break;
        case RunEvent::RowsBegan:
            stage_ = Stage::Rows;
            ShowProgress(news);
            face_.SetVisible(Control::ProgressBar, true);
            break;
        case RunEvent::Progressed:
            run_->ProgressTaken();
            ShowProgress(news);
            break;
        case RunEvent::Committing:
            // The copy is whole: nothing is left to cancel while it goes to the disk, which
            // shows as a bar busy for a while it cannot measure.
            ShowProgress(news);
            stage_ = Stage::Committing;
            face_.SetEnabled(Control::CancelButton, false);
            face_.SetProgress(std::nullopt);
            status_ = {std::string(kWritingToDisk), "", ""};
            face_.SetStatus(status_);
            if (asking_) {
                // "Nothing will be written" is no longer true.
                face_.UpdateQuestion(CloseWhileCommittingQuestion());
            }
            break;
        case RunEvent::Ended:
            EndRun();
            break;
    }
}

void WindowLogic::ShowProgress(const RunNews& news) {
    if (news.rows > 0) {
        if (std::string caption = CountCaption(news.rows); caption != shownCount_) {
            const bool first = shownCount_.empty();
            shownCount_ = std::move(caption);
            face_.SetCount(shownCount_);
            if (first) {
                face_.SetVisible(Control::Count, true);
            }
        }
    }
    if (stage_ != Stage::Rows) {
        return;
    }
    const std::uint64_t bytes = news.bytes;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - runStarted_).count();
    face_.SetProgress(ReadShare(bytes, run_->DataFileSize()));
    if (PathLine line{ProgressText(bytes, run_->DataFileSize(), elapsed), "", ""};
        line != status_) {
        status_ = std::move(line);
        face_.SetStatus(status_);
    }
}

void WindowLogic::EndRun() {
    const std::unique_ptr<BackgroundRun> run = std::move(run_);
    run->Wait();
    stage_ = Stage::Idle;
    // The final count is on the screen before any word about the run.
    if (run->RowsBegan()) {
        shownCount_ = CountCaption(run->RowsRead());
        face_.SetCount(shownCount_);
        face_.SetVisible(Control::Count, true);
    }
    face_.SetVisible(Control::ProgressBar, false);
    face_.SetVisible(Control::CancelButton, false);
    face_.SetVisible(Control::StartButton, true);
    face_.SetEnabled(Control::StartButton, true);
    face_.SetEnabled(Control::Commands, true);
    FocusStart();

    if (const std::exception_ptr& error = run->Error()) {
        try {
            std::rethrow_exception(error);
        } catch (const RunCancelled&) {
            Show(CancelledTexts(run->CopyPath(), earlierAtCopy_));
        } catch (const std::exception& failure) {
            const std::optional<std::int64_t> kept = run->KeptThroughLine();
            if (kept) {
                lastCopy_ = run->CopyPath();
                face_.SetVisible(Control::OpenFolder, true);
            }
            Show(ErrorTexts(applicationTitle_, failure, dataPath_, run->LineReached(),
                            run->CopyPath(), kept, earlierAtCopy_));
        }
    } else if (run->Outcome() == RepairOutcome::Completed) {
        lastCopy_ = run->CopyPath();
        face_.SetVisible(Control::OpenFolder, true);
        EndingTexts texts = CompletedTexts(lastCopy_, run->DamageDone(), run->FolderNotSynced());
        if (cancelAsked_) {
            // Asked too late, once the copy was whole: the window says so. A window the user
            // asked to close still closes: the copy is whole, and nothing is lost.
            texts.details += (texts.details.empty() ? "" : "\n") + std::string(kCancelTooLate);
        }
        Show(texts);
    } else {
        Show(RefusedTexts(dataPath_, run->Outcome()));
    }
    EndCommand();
}

void WindowLogic::Show(const EndingTexts& texts) {
    status_ = texts.status;
    face_.SetStatus(status_);
    details_ = texts.details;
    face_.SetDetails(details_);
    face_.SetVisible(Control::AnotherPlace, texts.anotherPlace);
    anotherPlaceFor_ = texts.anotherPlace ? dataPath_ : std::string();
    if (asking_) {
        // The question to close the window is open, about a run that has now ended: it says
        // how the run ended instead, and the box waits for the answer.
        face_.UpdateQuestion(CloseAfterRunQuestion(status_));
        heldBox_ = texts.box;
        return;
    }
    if (texts.box) {
        face_.ShowBox(texts.box->kind, texts.box->caption, texts.box->text);
        FocusStart();
    }
}

void WindowLogic::EndCommand() {
    busy_ = false;
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        face_.CloseWindow();
    }
}

void WindowLogic::CancelRun() {
    if (run_) {
        cancelAsked_ = true;
        run_->Cancel();
    }
}

bool WindowLogic::CloseRequested() {
    if (!run_) {
        // In a dialog or a box of the command, the window waits for it.
        return !busy_;
    }
    if (closeAfterRun_) {
        return false;
    }
    if (stage_ == Stage::Committing) {
        // The copy is whole and on its way to the disk: the window closes once it is there.
        closeAfterRun_ = true;
        return false;
    }
    const BoxText question = CloseDuringRunQuestion(applicationTitle_, run_->CopyPath());
    // The run goes on while the question is open: its news updates the question (Show,
    // OnRunNews), so that it never asks about what is no longer true.
    asking_ = true;
    const bool yes = face_.AskYesNo(question.caption, question.text);
    asking_ = false;
    if (!run_) {
        // The run ended while the question was open, and the question said how. Yes closes the
        // window; No keeps it, with the box the ending brought.
        FocusStart();
        std::optional<BoxText> box = std::exchange(heldBox_, std::nullopt);
        if (yes) {
            return true;
        }
        if (box) {
            face_.ShowBox(box->kind, box->caption, box->text);
            FocusStart();
        }
        return false;
    }
    face_.Focus(stage_ == Stage::Checking ? Control::StartButton : Control::CancelButton);
    if (yes) {
        // Cancelled, or too late to cancel: either way the window closes once the run ends.
        closeAfterRun_ = true;
        CancelRun();
    }
    return false;
}

void WindowLogic::OpenFolder() {
    if (lastCopy_.empty() || face_.ShowInFolder(lastCopy_)) {
        return;
    }
    // No file manager: the window says so, and offers the path to paste where the user can
    // open it.
    const BoxText question = NoFileManagerQuestion(applicationTitle_, lastCopy_);
    const bool copy = face_.AskYesNo(question.caption, question.text);
    FocusStart();
    if (copy) {
        face_.CopyToClipboard(lastCopy_);
    }
}

}  // namespace tolvex::window
