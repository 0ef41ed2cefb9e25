#pragma once

#include <functional>
#include <optional>
#include <string>

// What the window logic asks of a face: the widgets, dialogs and boxes of one toolkit (Qt on
// Linux, the Win32 API on Windows). Texts are UTF-8; paths are as the file layer takes them.
// Every call but Post comes on the window's thread; the modal ones (ChooseFile, ShowBox,
// AskYesNo) return once the user has answered, serving the window's events meanwhile, as
// QDialog::exec, GetOpenFileNameW and MessageBoxW do.
namespace tolvex::window {

// The controls the logic shows, hides, enables and focuses, by their role.
enum class Control {
    StartButton,   // starts the repair command
    CancelButton,  // stops a run; in Start's place while a run lasts
    Commands,      // every other way to start something: the menu items, and files dropped
    Count,         // the label with the count of rows
    ProgressBar,   // how much of the data file is read
    OpenFolder,    // shows the last copy in the file manager
    AnotherPlace,  // after the copy's place failed: the save dialog again, for the same data file
};

// The window's design, in pixels at 96 dots per inch: the client area below the menu, which is
// the window's size and its least one; where the line below the controls starts, and the height
// of one of its lines.
inline constexpr int kClientWidth = 463;
inline constexpr int kClientHeight = 109;
inline constexpr int kStatusTop = 84;
inline constexpr int kStatusLineHeight = 17;

enum class BoxKind {
    Warning,      // the exclamation icon
    Information,  // the information icon
    Error,        // the stop icon: the application's error report
};

// What a file dialog is to show. Both dialogs are resizable and have no read-only box.
struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    std::string title;
    // The folder it opens in; empty: the face's own choice.
    std::string folder;
    // The file name it offers; empty: none.
    std::string proposal;
    // Open only: a name that names no file is refused in the dialog itself, which stays open.
    bool mustExist = false;
    // Save only: the one filter ("Repaired Tolvex files", "*.repaired.csv"), the extension a
    // name typed without one gets ("csv"), and the question before an existing file is
    // replaced, which the dialog asks.
    std::string filterName;
    std::string filterPattern;
    std::string defaultExtension;
};

// A line that names a file: the face may shorten the path in its middle, and only the path,
// when the line is narrower than the whole.
struct PathLine {
    std::string before;
    std::string path;
    std::string after;

    std::string Text() const { return before + path + after; }
    bool operator==(const PathLine&) const = default;
};

class WindowFace {
  public:
    virtual ~WindowFace() = default;

    // Shows the dialog modally; the chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
    // A modal box with one OK button, which Enter and Esc press too; centred on the screen.
    virtual void ShowBox(BoxKind kind, const std::string& caption, const std::string& text) = 0;
    // A modal question with Yes and No; No is the default and Esc's answer. True for Yes.
    virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
    // A modal box with OK and one more button, captioned `choice`; OK is the default and
    // Esc's answer. True when the user chose `choice`.
    virtual bool ShowBoxWithChoice(BoxKind kind, const std::string& caption,
                                   const std::string& text, const std::string& choice) = 0;
    // While AskYesNo's question is open: says `text` in it instead, as the news it asked about
    // has changed (the run it was about has ended). Nothing when no question is open.
    virtual void UpdateQuestion(const std::string& text) = 0;

    // The count label's caption, drawn at once.
    virtual void SetCount(const std::string& caption) = 0;
    // The line below the controls: progress, the result, or what went wrong.
    virtual void SetStatus(const PathLine& line) = 0;
    // Below it, wrapped: what the run replaced, or why it failed; empty for nothing.
    virtual void SetDetails(const std::string& text) = 0;
    // The share of the data file read, in thousandths; nothing: busy for an unknown while.
    virtual void SetProgress(std::optional<int> thousandths) = 0;
    virtual void SetVisible(Control control, bool visible) = 0;
    virtual void SetEnabled(Control control, bool enabled) = 0;
    // Gives the window the keyboard and the control the focus.
    virtual void Focus(Control control) = 0;

    // Runs `work` on the window's thread soon, after what was posted before it. Called from the
    // run's thread.
    virtual void Post(std::function<void()> work) = 0;
    // Shows the file's folder in the desktop's file manager, the file selected where it can;
    // false when no file manager could be started.
    virtual bool ShowInFolder(const std::string& path) = 0;
    // Puts the text on the clipboard, for the user to paste elsewhere.
    virtual void CopyToClipboard(const std::string& text) = 0;
    // Closes the window, as the user's close request would have once allowed.
    virtual void CloseWindow() = 0;
    // Where the open dialog starts when no folder is remembered: the user's documents folder.
    virtual std::string DocumentsFolder() = 0;
};

// What the window remembers from one session to the next, in the face's own store (a settings
// file, the registry).
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // The folder the last data file came from; empty when none is remembered.
    virtual std::string DataFolder() = 0;
    virtual void SetDataFolder(const std::string& folder) = 0;
};

}  // namespace tolvex::window
