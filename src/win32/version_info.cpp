#include "version_info.h"

#include <windows.h>

#include <cwchar>
#include <vector>

namespace tolvex::win32 {

std::wstring ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A full buffer means the path may have been cut: try again with twice the room.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::optional<std::wstring> ReadFileVersion(const std::wstring& programPath) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(programPath.c_str(), &ignored);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> block(size);  // zero-filled
    if (!::GetFileVersionInfoW(programPath.c_str(), 0, size, block.data())) {
        return std::nullopt;
    }
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), L"\\StringFileInfo\\040904E4\\FileVersion", &value,
                          &length) ||
        value == nullptr) {
        return std::nullopt;
    }
    // The length counts characters, with or without the closing zero depending on who wrote
    // the resource; the text ends at the first zero either way.
    const auto* text = static_cast<const wchar_t*>(value);
    return std::wstring(text, ::wcsnlen(text, length));
}

std::wstring BuildCaption(const std::optional<std::wstring>& buildNumber) {
    return buildNumber ? L"Build " + *buildNumber : std::wstring(L"Build ?.??");
}

}  // namespace tolvex::win32
