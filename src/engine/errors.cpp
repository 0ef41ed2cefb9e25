#include "errors.h"

namespace tolvex {

std::string ErrorReportText(std::string_view message) {
    std::string text(message);
    // Compared as a byte value: a message ending in a blank, "!" or "-" keeps its last character.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

}  // namespace tolvex
