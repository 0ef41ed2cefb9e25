#pragma once

#include <optional>
#include <string>

namespace tolvex::win32 {

// The full path of the running program, whatever its length.
std::wstring ProgramPath();

// The FileVersion string of a program's version resource, from its US English, Windows Latin-1
// block (040904E4); nothing when the file has no version resource or no such block. The wide
// calls take the path as it is, so a program in a folder whose name lies outside the local
// code page reads its version too.
std::optional<std::wstring> ReadFileVersion(const std::wstring& programPath);

// What the About box shows for a build number: "Build " and the number, or "Build ?.??".
std::wstring BuildCaption(const std::optional<std::wstring>& buildNumber);

}  // namespace tolvex::win32
