#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "window_face.h"

namespace tolvex::win32 {

// Shows the system's file dialog modally over `owner`, as the request asks: both kinds are
// resizable and hide the read-only box; the save dialog asks before an existing file is
// replaced; with no filter every file is shown, and an empty folder is the system's choice.
// The chosen path, or nothing when the user cancelled.
std::optional<std::wstring> ShowFileDialog(HWND owner, const window::FileDialogRequest& request);

}  // namespace tolvex::win32
