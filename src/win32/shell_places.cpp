/*
 * Has the shell show a file in its folder and name the user's documents folder. ShowInFolder needs
 * COM initialized on the calling thread.
 */
#include "shell_places.h"

#include <windows.h>
// After windows.h:
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/paths.h"
#include "platform/text_conversion_win32.h"

namespace tolvex::win32 {

namespace {

bool OpenAndSelect(const std::wstring& path) {
    PIDLIST_ABSOLUTE item = ::ILCreateFromPathW(path.c_str());
    if (item == nullptr) {
        return false;
    }
    // The item itself, with no children named: its folder opens with it selected.
    const HRESULT shown = ::SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
    ::ILFree(item);
    return SUCCEEDED(shown);
}

}  // namespace

bool ShowInFolder(const std::wstring& path) {
    if (OpenAndSelect(path)) {
        return true;
    }
    // FolderOf works on UTF-8, so the path is converted there and back; the folder then becomes
    // the item to select.
    const std::wstring folder =
        platform::WideFromUtf8(platform::FolderOf(platform::Utf8FromWide(path)));
    return !folder.empty() && OpenAndSelect(folder);
}

std::wstring DocumentsFolder() {
    // Stays null if the call fails; CoTaskMemFree accepts null, so both outcomes share one
    // release.
    PWSTR found = nullptr;
    std::wstring folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &found))) {
        folder = found;
    }
    ::CoTaskMemFree(found);
    return folder;
}

}  // namespace tolvex::win32
