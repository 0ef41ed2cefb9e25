#include <cerrno>
#include <cstring>

#include "file_errors.h"

namespace tolvex::platform {

std::string IoErrorMessage(int code) {
    switch (code) {
        case ENOENT:
            return "File not found";
        case ENOTDIR:
        case ENAMETOOLONG:
            return "Invalid filename";
        case EMFILE:
        case ENFILE:
            return "Too many open files";
        case EACCES:
        case EPERM:
            return "File access denied";
        default:
            return "I/O error " + std::to_string(code);
    }
}

bool HeldByAnotherProgram(int) {
    return false;
}

bool ErrorMayPass(int code) {
    switch (code) {
        case ENOSPC:
        case EDQUOT:
        case EIO:
        case EMFILE:
        case ENFILE:
        case ENOMEM:
        case ENOBUFS:
        case EAGAIN:
        case EINTR:
        case EBUSY:
        case EDEADLK:
        case ENOLCK:
        case ETIMEDOUT:
        case ESTALE:
        case ENETDOWN:
        case ENETUNREACH:
        case ENETRESET:
        case ECONNABORTED:
        case ECONNRESET:
        case EHOSTDOWN:
        case EHOSTUNREACH:
            return true;
        default:
            return false;
    }
}

std::string SystemErrorText(int code) {
    // The C library's English text, never the translation that strerror gives under the
    // user's locale (LC_MESSAGES), which the window sets: a German sentence inside an English
    // one reads as neither. Nothing for a code the library does not know.
    const char* english = ::strerrordesc_np(code);
    if (english == nullptr || *english == '\0') {
        return {};
    }
    std::string text = english;
    if (text[0] >= 'A' && text[0] <= 'Z' &&
        !(text.size() > 1 && text[1] >= 'A' && text[1] <= 'Z')) {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

bool IsDiskFull(int code) {
    return code == ENOSPC;
}

}  // namespace tolvex::platform
