#include "file_dialog.h"

#include <commdlg.h>

#include <vector>

namespace tolvex::win32 {

namespace {

// Room for the longest path Windows takes (32,767 characters), so that no name is refused for
// its length.
constexpr DWORD kPathRoom = 32768;

// "Description", then "pattern", each closed by a zero, and one more zero after the last.
std::wstring FilterText(const FileDialogOptions& options) {
    if (options.filterPattern.empty()) {
        return {};
    }
    std::wstring filter = options.filterName;
    filter.push_back(L'\0');
    filter += options.filterPattern;
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    return filter;
}

}  // namespace

std::optional<std::wstring> ShowFileDialog(HWND owner, const FileDialogOptions& options) {
    std::vector<wchar_t> path(kPathRoom, L'\0');
    options.proposal.copy(path.data(),
                          std::min<std::size_t>(options.proposal.size(), kPathRoom - 1));
    const std::wstring filter = FilterText(options);
    const bool save = options.kind == FileDialogOptions::Kind::Save;

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kPathRoom;
    dialog.lpstrInitialDir = options.folder.empty() ? nullptr : options.folder.c_str();
    dialog.lpstrTitle = options.title.c_str();
    dialog.lpstrDefExt =
        options.defaultExtension.empty() ? nullptr : options.defaultExtension.c_str();
    // The dialog itself says so, and stays open, when a name typed names no file where one must
    // exist, or no folder for the copy. The current folder stays the program's own.
    dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                   (save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : 0) |
                   (!save && options.mustExist ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : 0);
    const BOOL chosen = save ? ::GetSaveFileNameW(&dialog) : ::GetOpenFileNameW(&dialog);
    if (!chosen) {
        return std::nullopt;
    }
    return std::wstring(path.data());
}

}  // namespace tolvex::win32
