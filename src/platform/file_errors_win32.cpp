/*
 * Turns Windows system error codes into message text and sorts them into classes, each function
 * working from the code alone with no shared state.
 */
#include <windows.h>

#include "file_errors.h"
#include "text_conversion_win32.h"

namespace tolvex::platform {

std::string IoErrorMessage(int code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
            return "File not found";
        case ERROR_PATH_NOT_FOUND:
            return "Invalid filename";
        case ERROR_TOO_MANY_OPEN_FILES:
            return "Too many open files";
        case ERROR_ACCESS_DENIED:
            return "File access denied";
        // Sharing and lock violations land here too, so ERROR_SHARING_VIOLATION (32) gives "I/O
        // error 32".
        default:
            return "I/O error " + std::to_string(code);
    }
}

bool HeldByAnotherProgram(int code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

// Both codes of HeldByAnotherProgram and both of IsDiskFull are listed here as well; keep the
// lists in step. An unlisted code counts as lasting.
bool ErrorMayPass(int code) {
    switch (code) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_CRC:
        case ERROR_IO_DEVICE:
        case ERROR_NOT_READY:
        case ERROR_TOO_MANY_OPEN_FILES:
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_NO_SYSTEM_RESOURCES:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_SEM_TIMEOUT:
        case ERROR_NETNAME_DELETED:
        case ERROR_UNEXP_NET_ERR:
        case ERROR_NETWORK_BUSY:
            return true;
        default:
            return false;
    }
}

std::string SystemErrorText(int code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `buffer`, hence
    // the cast of a pointer to the pointer; LocalFree must release it. IGNORE_INSERTS leaves marks
    // such as %1 as they are, since no arguments are passed.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr) {
        return {};
    }
    std::string text = platform::Utf8FromWide(std::wstring_view(buffer, length));
    ::LocalFree(buffer);
    // "There is not enough space on the disk.\r\n" reads as "there is not enough space on the
    // disk" inside a message of ours.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '.')) {
        text.pop_back();
    }
    // A capital followed by another capital is kept, so an acronym stays whole: "Access is denied"
    // becomes "access is denied", but "DLL" is unchanged.
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' &&
        !(text.size() > 1 && text[1] >= 'A' && text[1] <= 'Z')) {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

bool IsDiskFull(int code) {
    return code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL;
}

}  // namespace tolvex::platform
