#pragma once

#include <string>

#include "platform/files.h"

namespace tolvex::testing {

// Writes the whole of `text` to the copy.
inline void WriteAll(platform::OutputFile& file, const std::string& text) {
    file.Write(text.data(), text.size());
}

}  // namespace tolvex::testing
