#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "window_face.h"
#include "window_texts.h"

namespace tolvex::window::testing {

// A face without a toolkit, for the window logic's tests: it keeps the state a real window
// would show (which controls are visible, enabled and focused, the texts), answers the file
// dialogs and questions from a script, records every dialog, box and question, and runs what
// the run posts when the test serves the window's events (ServeUntil), on the test's thread,
// which stands for the window's.
class ScriptedFace : public WindowFace {
  public:
    ScriptedFace();

    // ---- The script: what the next file dialogs and questions answer; nothing cancels.
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<bool> questionAnswers;
    // Called while a question is open, before it is answered: a modal box serves the window's
    // events, so a run may end meanwhile.
    std::function<void()> whileAsked;

    // ---- What was seen.
    std::vector<FileDialogRequest> dialogs;
    std::vector<BoxText> boxes;
    std::vector<BoxText> questions;
    // Every status line and count shown, in order.
    std::vector<std::string> statusesShown;
    std::vector<std::string> countsShown;
    std::vector<std::string> shownInFolder;
    // Whether a file manager answers ShowInFolder.
    bool fileManager = true;
    std::string clipboard;
    // What the open question was changed to say, in order.
    std::vector<std::string> questionUpdates;
    int closes = 0;
    // Where the focus went first after each dialog, box and question closed; nothing when
    // it went nowhere before the next opened.
    std::vector<std::optional<Control>> focusAfterModal;

    std::map<Control, bool> visible;
    std::map<Control, bool> enabled;
    std::optional<Control> focused;
    std::string count;
    PathLine status;
    std::string details;
    std::optional<int> progress;
    std::string documents;

    // Runs posted work as it comes until `done` holds; false when `timeout` passes first.
    bool ServeUntil(const std::function<bool()>& done,
                    std::chrono::milliseconds timeout = std::chrono::seconds(60));

    // WindowFace.
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
    void ShowBox(BoxKind kind, const std::string& caption, const std::string& text) override;
    bool AskYesNo(const std::string& caption, const std::string& text) override;
    void UpdateQuestion(const std::string& text) override;
    void SetCount(const std::string& caption) override;
    void SetStatus(const PathLine& line) override;
    void SetDetails(const std::string& text) override { details = text; }
    void SetProgress(std::optional<int> thousandths) override { progress = thousandths; }
    void SetVisible(Control control, bool shown) override { visible[control] = shown; }
    void SetEnabled(Control control, bool on) override { enabled[control] = on; }
    void Focus(Control control) override;
    void Post(std::function<void()> work) override;
    bool ShowInFolder(const std::string& path) override {
        shownInFolder.push_back(path);
        return fileManager;
    }
    void CopyToClipboard(const std::string& text) override { clipboard = text; }
    void CloseWindow() override { ++closes; }
    std::string DocumentsFolder() override { return documents; }

  private:
    // A modal window opens: it has the keyboard until it closes.
    void ModalOpens();

    bool asking_ = false;

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> work_;
};

// A settings store in memory.
class MemorySettings : public SettingsStore {
  public:
    std::string DataFolder() override { return folder; }
    void SetDataFolder(const std::string& value) override { folder = value; }
    std::string folder;
};

}  // namespace tolvex::window::testing
