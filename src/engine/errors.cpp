#include "errors.h"

#include <cerrno>

namespace tolvex {

IoFailure::IoFailure(int code) : std::runtime_error(IoErrorMessage(code)), code_(code) {}

FloatingPointOverflow::FloatingPointOverflow() : std::runtime_error("Floating point overflow") {}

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

std::string ErrorReportText(std::string_view message) {
    std::string text(message);
    // Compared as a byte value: a message ending in a blank, "!" or "-" keeps its last character.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

}  // namespace tolvex
