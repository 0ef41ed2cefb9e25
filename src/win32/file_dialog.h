#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tolvex::win32 {

// What a file dialog shows. Both kinds are resizable and hide the read-only box; the save
// dialog asks before an existing file is replaced.
struct FileDialogOptions {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    std::wstring title;
    // The folder it opens in; empty: the system's choice.
    std::wstring folder;
    // The name it offers; empty: none.
    std::wstring proposal;
    // Open only: a name that names no file is refused by the dialog, which stays open.
    bool mustExist = false;
    // One filter, its description and pattern; empty: every file is shown.
    std::wstring filterName;
    std::wstring filterPattern;
    // What a name typed without an extension gets; empty: nothing.
    std::wstring defaultExtension;
};

// Shows the system's file dialog modally over `owner`; the chosen path, or nothing when the
// user cancelled.
std::optional<std::wstring> ShowFileDialog(HWND owner, const FileDialogOptions& options);

}  // namespace tolvex::win32
