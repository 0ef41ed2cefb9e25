#include "file_dialog.h"

#include <commdlg.h>

#include <vector>

#include "platform/text_conversion_win32.h"

namespace tolvex::win32 {

namespace {

// Room for the longest path Windows takes (32,767 characters), so that no name is refused for
// its length.
constexpr DWORD kPathRoom = 32768;

// "Description", then "pattern", each closed by a zero, and one more zero after the last.
std::wstring FilterText(const window::FileDialogRequest& request) {
    if (request.filterPattern.empty()) {
        return {};
    }
    std::wstring filter = platform::WideFromUtf8(request.filterName);
    filter.push_back(L'\0');
    filter += platform::WideFromUtf8(request.filterPattern);
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    return filter;
}

}  // namespace

std::optional<std::wstring> ShowFileDialog(HWND owner, const window::FileDialogRequest& request) {
    const std::wstring proposal = platform::WideFromUtf8(request.proposal);
    const std::wstring folder = platform::WideFromUtf8(request.folder);
    const std::wstring title = platform::WideFromUtf8(request.title);
    const std::wstring extension = platform::WideFromUtf8(request.defaultExtension);
    std::vector<wchar_t> path(kPathRoom, L'\0');
    proposal.copy(path.data(), std::min<std::size_t>(proposal.size(), kPathRoom - 1));
    const std::wstring filter = FilterText(request);
    const bool save = request.kind == window::FileDialogRequest::Kind::Save;

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kPathRoom;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // The dialog itself says so, and stays open, when a name typed names no file where one must
    // exist, or no folder for the copy. The current folder stays the program's own.
    dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                   (save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : 0) |
                   (!save && request.mustExist ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : 0);
    const BOOL chosen = save ? ::GetSaveFileNameW(&dialog) : ::GetOpenFileNameW(&dialog);
    if (!chosen) {
        return std::nullopt;
    }
    return std::wstring(path.data());
}

}  // namespace tolvex::win32
