/*
 * Splits paths as plain text, without asking the disk, and converts them to and from the standard
 * library's path type. The splitting functions all cut at the last separator, and ParentFolder
 * leaves to FolderOf what its own special cases don't settle.
 */
#include "paths.h"

namespace tolvex::platform {

std::string_view FileNameOf(std::string_view path) {
    const std::size_t separator = LastSeparator(path);
    // A trailing separator gives an empty name: in "a/b/" it stands at 3, and substr(4) is allowed
    // because 4 is the size.
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string FolderOf(std::string_view path) {
    const std::size_t separator = LastSeparator(path);
    if (separator == std::string_view::npos) {
        return {};
    }
    return std::string(path.substr(0, separator == 0 ? 1 : separator));
}

std::string ParentFolder(std::string_view path) {
    const std::size_t separator = LastSeparator(path);
    if (separator == std::string_view::npos) {
        return ".";
    }
#ifdef _WIN32
    // A separator at 2 means at least three characters, so path[1] exists.
    if (separator == 2 && path[1] == ':') {
        return std::string(path.substr(0, separator + 1));
    }
#endif
    return FolderOf(path);
}

std::filesystem::path NativePath(const std::string& path) {
#ifdef _WIN32
    // From char8_t the text is read as UTF-8; plain char would be read in the system's code page.
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
#else
    return std::filesystem::path(path);
#endif
}

std::string Utf8Path(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

}  // namespace tolvex::platform
