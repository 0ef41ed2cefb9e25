#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tolvex::win32 {

// What the window remembers from one session to the next, under one key of the user's part of
// the registry (HKCU\Software\Tolvex\TolvexRecover for the program).
class RegistrySettings {
  public:
    static constexpr const wchar_t* kProgramKey = L"Software\\Tolvex\\TolvexRecover";

    explicit RegistrySettings(std::wstring key = kProgramKey) : key_(std::move(key)) {}

    // The folder the last data file came from; empty when none is remembered.
    std::wstring DataFolder() const;
    void SetDataFolder(const std::wstring& folder);

    // The main window's place and size, as the system gives them; nothing when none is stored
    // or what is stored is not one.
    std::optional<WINDOWPLACEMENT> MainFormPlacement() const;
    void SetMainFormPlacement(const WINDOWPLACEMENT& placement);

  private:
    std::wstring key_;
};

}  // namespace tolvex::win32
