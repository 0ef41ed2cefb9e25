#include "temporary_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace tolvex::platform {
namespace {

// Fixed slots rather than a container: the signal handler may only read memory that never
// moves and call what is async-signal-safe (unlink, sigaction, raise). One slot per file being
// repaired at once; a batch runs one file per core.
constexpr int kSlots = 64;
enum SlotState { kFree, kFilling, kReady };
std::atomic<int> states[kSlots];
char paths[kSlots][PATH_MAX];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveTemporariesAndDie(int signal) {
    for (int i = 0; i < kSlots; ++i) {
        if (states[i].load(std::memory_order_acquire) == kReady) {
            ::unlink(paths[i]);
        }
    }
    // The signal's own ending, so that the parent sees the program killed by it.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

void InstallHandlers() {
    for (int signal : kSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
            (current.sa_flags & SA_SIGINFO) != 0) {
            continue;
        }
        struct sigaction handler {};
        handler.sa_handler = RemoveTemporariesAndDie;
        ::sigemptyset(&handler.sa_mask);
        for (int other : kSignals) {
            ::sigaddset(&handler.sa_mask, other);
        }
        ::sigaction(signal, &handler, nullptr);
    }
}

}  // namespace

int RegisterTemporary(const std::string& path) noexcept {
    if (path.size() >= PATH_MAX) {
        return -1;
    }
    static std::once_flag installed;
    std::call_once(installed, InstallHandlers);
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (states[i].compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
            std::memcpy(paths[i], path.c_str(), path.size() + 1);
            states[i].store(kReady, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void UnregisterTemporary(int slot) noexcept {
    if (slot >= 0 && slot < kSlots) {
        states[slot].store(kFree, std::memory_order_release);
    }
}

}  // namespace tolvex::platform
