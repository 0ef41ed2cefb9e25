#include <windows.h>

#include <map>
#include <mutex>

#include "temporary_cleanup.h"
#include "text_conversion_win32.h"

namespace tolvex::platform {
namespace {

// Windows runs a console's Ctrl+C, Ctrl+Break and close handler on a thread of its own, where
// anything may be done: a map under a lock serves.
std::mutex lock;
std::map<int, std::wstring> registered;
int nextSlot = 0;

BOOL WINAPI RemoveTemporaries(DWORD) {
    std::lock_guard guard(lock);
    for (const auto& [slot, path] : registered) {
        ::DeleteFileW(path.c_str());
    }
    registered.clear();
    return FALSE;  // and on to the usual ending
}

}  // namespace

int RegisterTemporary(const std::string& path) noexcept {
    try {
        std::lock_guard guard(lock);
        static const bool installed = ::SetConsoleCtrlHandler(RemoveTemporaries, TRUE) != 0;
        (void)installed;
        registered.emplace(nextSlot, WideFromUtf8(path));
        return nextSlot++;
    } catch (...) {
        return -1;
    }
}

void UnregisterTemporary(int slot) noexcept {
    std::lock_guard guard(lock);
    registered.erase(slot);
}

}  // namespace tolvex::platform
