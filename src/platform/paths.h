#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Paths as the engine and the front ends hold them: UTF-8 text, with the system's separators.
namespace tolvex::platform {

// "/" everywhere, and "\" too on Windows.
constexpr bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

// Where the last separator stands, or npos for a bare name.
constexpr std::size_t LastSeparator(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1])) {
            return i - 1;
        }
    }
    return std::string_view::npos;
}

// The file's name, without its folder.
std::string_view FileNameOf(std::string_view path);

// The folder part of a path, without its last separator ("/" for a file at the root); empty
// for a bare name.
std::string FolderOf(std::string_view path);

// The folder that holds a path's entry, as a path the system can open: "." for a bare name
// (where FolderOf gives ""), and on Windows "C:\" for "C:\x", not the drive's current folder.
std::string ParentFolder(std::string_view path);

// A UTF-8 path as the standard library's path type, and back. On POSIX systems the bytes are
// the name, whatever they are; on Windows the name is UTF-16 and the text is converted.
std::filesystem::path NativePath(const std::string& path);
std::string Utf8Path(const std::filesystem::path& path);

}  // namespace tolvex::platform
