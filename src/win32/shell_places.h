#pragma once

#include <string>

namespace tolvex::win32 {

// Shows the file's folder in Explorer with the file selected; the folder alone when the file
// is gone. False when neither could be shown.
bool ShowInFolder(const std::wstring& path);

// The user's documents folder; empty when the system names none.
std::wstring DocumentsFolder();

}  // namespace tolvex::win32
