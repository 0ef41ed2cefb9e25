#include <windows.h>

#include "standard_streams.h"

namespace tolvex::platform {
namespace {

bool closedAtStart[3] = {false, false, false};

}  // namespace

bool WasClosedAtStart(StandardStream stream) {
    return closedAtStart[static_cast<int>(stream)];
}

void GuardStandardStreams() {
    const DWORD streams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i) {
        const DWORD stream = streams[i];
        HANDLE handle = ::GetStdHandle(stream);
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
            closedAtStart[i] = true;
            HANDLE null = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        0, nullptr);
            if (null != INVALID_HANDLE_VALUE) {
                ::SetStdHandle(stream, null);
            }
        }
    }
}

// The live line redraws itself with escape sequences, which a console takes only once asked to.
// Windows has no name that leads to standard output but "-", which the caller knows.
bool IsStandardOutput(const std::string&) {
    return false;
}

bool StandardErrorIsTerminal() {
    HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (!::GetConsoleMode(handle, &mode)) {
        return false;
    }
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

std::optional<int> StandardErrorColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info)) {
        return std::nullopt;
    }
    return info.srWindow.Right - info.srWindow.Left + 1;
}

}  // namespace tolvex::platform
