/*
 * Keeps two window settings as values under one registry key of the current user. Reads go through
 * ReadValue, which insists on the type and returns raw bytes; each getter checks their size before
 * interpreting them, so an unusable value reads as nothing stored. Writes go through WriteValue
 * and report no failure.
 */
#include "registry_settings.h"

#include <vector>

namespace tolvex::win32 {

namespace {

constexpr wchar_t kDataFolder[] = L"DataFolder";
constexpr wchar_t kMainFormPlacement[] = L"MainFormPlacement";

// A value's bytes; nothing when it is missing or of another type.
std::optional<std::vector<BYTE>> ReadValue(const std::wstring& key, const wchar_t* name,
                                           DWORD type) {
    // The first call only asks for the size; if the value grows before the second, that call fails
    // and the value counts as missing.
    DWORD size = 0;
    const DWORD flags = type == REG_SZ ? RRF_RT_REG_SZ : RRF_RT_REG_BINARY;
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, flags, nullptr, nullptr, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::vector<BYTE> bytes(size);
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, flags, nullptr, bytes.data(), &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The second call sets `size` to the bytes it wrote, which for text can be fewer than first
    // reported.
    bytes.resize(size);
    return bytes;
}

// Settings are a convenience: one that cannot be written is left unwritten, silently.
void WriteValue(const std::wstring& key, const wchar_t* name, DWORD type, const void* bytes,
                DWORD size) {
    ::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, type, bytes, size);
}

}  // namespace

std::wstring RegistrySettings::DataFolder() const {
    const auto bytes = ReadValue(key_, kDataFolder, REG_SZ);
    if (!bytes || bytes->size() < sizeof(wchar_t)) {
        return {};
    }
    // RegGetValueW closes the text with a zero.
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes->data()));
}

void RegistrySettings::SetDataFolder(const std::wstring& folder) {
    // The size is in bytes and includes the closing zero: a folder of 3 characters takes (3 + 1) *
    // 2 = 8.
    WriteValue(key_, kDataFolder, REG_SZ, folder.c_str(),
               static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
}

std::optional<WINDOWPLACEMENT> RegistrySettings::MainFormPlacement() const {
    const auto bytes = ReadValue(key_, kMainFormPlacement, REG_BINARY);
    WINDOWPLACEMENT placement{};
    if (!bytes || bytes->size() != sizeof(placement)) {
        return std::nullopt;
    }
    std::copy(bytes->begin(), bytes->end(), reinterpret_cast<BYTE*>(&placement));
    // SetWindowPlacement needs `length` to equal the structure's size, so a block of the right
    // size with another value there is refused.
    if (placement.length != sizeof(placement)) {
        return std::nullopt;
    }
    return placement;
}

void RegistrySettings::SetMainFormPlacement(const WINDOWPLACEMENT& placement) {
    WriteValue(key_, kMainFormPlacement, REG_BINARY, &placement, sizeof(placement));
}

}  // namespace tolvex::win32
