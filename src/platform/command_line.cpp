/*
 * Copies the program's arguments into strings of their own, so the result does not depend on how
 * long the system keeps its arrays.
 */
#include "command_line.h"

#ifdef _WIN32
#include <windows.h>
// CommandLineToArgvW
#include <shellapi.h>

#include "text_conversion_win32.h"
#endif

namespace tolvex::platform {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
#ifdef _WIN32
    int count = 0;
    if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        std::vector<std::string> arguments;
        for (int i = 0; i < count; ++i) {
            arguments.push_back(Utf8FromWide(wide[i]));
        }
        ::LocalFree(wide);
        return arguments;
    }
#endif
    // On Windows this is reached only when the split above gave null; argv's bytes are then taken
    // unconverted.
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace tolvex::platform
