#include <windows.h>

#include <atomic>
#include <map>
#include <mutex>

#include "temporary_cleanup.h"
#include "text_conversion_win32.h"

namespace tolvex::platform {
namespace {

// Windows runs a console's Ctrl+C, Ctrl+Break and close handler on a thread of its own, where
// anything may be done: a map under a lock serves. The handler keeps the lock, so that nothing
// is created or put in place after it has removed the files, and the program ends as usual.
std::mutex registryLock;
std::map<int, std::wstring> registered;
int nextSlot = 0;
std::atomic<void (*)(int)> lastWords{nullptr};

BOOL WINAPI RemoveTemporaries(DWORD) {
    if (void (*last)(int) = lastWords.exchange(nullptr)) {
        last(0);
    }
    registryLock.lock();
    for (const auto& [slot, path] : registered) {
        ::DeleteFileW(path.c_str());
    }
    registered.clear();
    return FALSE;  // and on to the usual ending
}

void InstallHandler() {
    static const bool installed = ::SetConsoleCtrlHandler(RemoveTemporaries, TRUE) != 0;
    (void)installed;
}

}  // namespace

void OnTermination(void (*last)(int signal)) {
    lastWords.store(last);
    InstallHandler();
}

// The console's handler ends the program itself once it returns.
void AwaitTermination() {}

TemporaryHold::TemporaryHold() {
    InstallHandler();
    registryLock.lock();
}

TemporaryHold::~TemporaryHold() {
    registryLock.unlock();
}

int TemporaryHold::Register(const std::string& path) {
    registered.emplace(nextSlot, WideFromUtf8(path));
    return nextSlot++;
}

void TemporaryHold::Unregister(int slot) noexcept {
    registered.erase(slot);
}

}  // namespace tolvex::platform
