#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "engine/damage.h"
#include "engine/repair_run.h"
#include "window_face.h"

// Every text the window shows, in one place for every face: the captions of its dialogs and
// boxes, the count, the progress, and what each ending of a run leaves said.
namespace tolvex::window {

inline constexpr std::string_view kOpenDialogTitle = "Select a file to be repaired";
inline constexpr std::string_view kSaveDialogTitle = "Save Repaired File to";
inline constexpr std::string_view kSaveFilterName = "Repaired Tolvex files";
inline constexpr std::string_view kSaveFilterPattern = "*.repaired.csv";
inline constexpr std::string_view kSaveDefaultExtension = "csv";
inline constexpr std::string_view kWarningCaption = "Warning";
inline constexpr std::string_view kInformationCaption = "Information";
inline constexpr std::string_view kWritingToDisk = "Writing to disk\u2026";
inline constexpr std::string_view kCancelTooLate =
    "The copy was whole before the repair could be cancelled.";

// The words of a control: its caption, "&" marking the letter that Alt presses it with (both
// toolkits mark access keys so; Start keeps its caption, underlined), and what a screen reader
// says of it. Captions are empty for controls that show a text of their own.
struct ControlWords {
    std::string_view caption;
    std::string_view name;
    std::string_view description;
};
ControlWords WordsOf(Control control);
// What a screen reader says of the line below the controls and of the lines below it; their
// names are their texts.
inline constexpr std::string_view kStatusDescription = "How the last repair ended";
inline constexpr std::string_view kDetailsDescription =
    "What the last repair replaced, or why it failed";

// "%6.0d Points repaired": the count right-aligned in six characters.
std::string CountCaption(std::int64_t count);

// The share of the data file read, in thousandths, never the whole before the end; nothing
// when its size is unknown.
std::optional<int> ReadShare(std::uint64_t bytesRead, std::optional<std::uint64_t> size);

// The time left as people say it: "about 8 s left", "about 3 min left", "about 1 h 20 min left".
std::string TimeLeftText(double seconds);

// The line during a run: "37% read, about 8 s left"; the share alone until a second has given
// the rate; empty when the size is unknown.
std::string ProgressText(std::uint64_t bytesRead, std::optional<std::uint64_t> size,
                         double elapsedSeconds);

// What the run replaced or left unread, to show below the copy's path: "1 of 36 data rows
// replaced by zero rows (line 44)"; empty when nothing.
std::string DamageDetails(const Damage& damage);

// A box: its kind, caption and text.
struct BoxText {
    BoxKind kind = BoxKind::Warning;
    std::string caption;
    std::string text;
    bool operator==(const BoxText&) const = default;
};

// What one ending of a command leaves on the screen: the line below the controls, which says
// first how it ended, the lines below it, and the box that says so, if any.
struct EndingTexts {
    PathLine status;
    std::string details;
    std::optional<BoxText> box;
    // The copy's place failed it (a folder that may not be written, a full disk, the data file
    // itself): the way out is the save dialog again, for the same data file.
    bool anotherPlace = false;
};

// The copy is in place; `folderNotSynced` is the system's error code when its folder could not
// be synced afterwards, 0 when it was.
EndingTexts CompletedTexts(const std::string& copyPath, const Damage& damage,
                           int folderNotSynced = 0);
// The data file cannot be opened (an IoFailure).
EndingTexts CannotOpenTexts(const std::string& dataPath, const std::exception& failure);
// The copy cannot be created (a CannotCreate).
EndingTexts CannotCreateTexts(const std::exception& problem);
// The data file is refused.
EndingTexts RefusedTexts(const std::string& dataPath, RepairOutcome outcome);
// The run was cancelled; `earlierKept`: a file was at the copy's name, and keeps what it had.
EndingTexts CancelledTexts(const std::string& copyPath, bool earlierKept);
// An error ended the run at `line` of the data file (0: before its first line). `keptThrough`:
// the line up to which the rows were kept under `copyPath`; nothing when nothing was kept, and
// then `earlierKept` says whether a file there keeps what it had. The line below the controls
// says first what happened, where, and what the copy holds: "Disk full at line 22,071 of
// Mid.csv: the copy holds the whole rows up to line 19,672". The box is the application's error
// report, captioned with its title.
EndingTexts ErrorTexts(const std::string& applicationTitle, const std::exception& error,
                       const std::string& dataPath, std::int64_t line, const std::string& copyPath,
                       std::optional<std::int64_t> keptThrough, bool earlierKept = false);

// The question before the window closes during a run.
BoxText CloseDuringRunQuestion(const std::string& applicationTitle, const std::string& copyPath);
// The same question once the copy is whole and going to the disk, where it can no longer be
// cancelled.
std::string CloseWhileCommittingQuestion();
// The same question once the run has ended: how it ended, and whether to close.
std::string CloseAfterRunQuestion(const PathLine& ending);
// The question when no file manager could show the copy: whether to copy its path instead.
BoxText NoFileManagerQuestion(const std::string& applicationTitle, const std::string& copyPath);

}  // namespace tolvex::window
