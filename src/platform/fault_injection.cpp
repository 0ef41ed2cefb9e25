/*
 * Keeps one process-wide pointer to an injector that it does not own, and puts each question to
 * whichever is installed.
 */
#include "fault_injection.h"

#include <atomic>

namespace tolvex::platform {
namespace {

std::atomic<FaultInjector*> installed{nullptr};

}  // namespace

void InjectFaults(FaultInjector* injector) {
    installed.store(injector, std::memory_order_release);
}

std::optional<InjectedFault> FaultBefore(SystemCall call) {
    // Loaded once, so that the null check and the call see the same injector even if another
    // thread replaces it in between.
    FaultInjector* injector = installed.load(std::memory_order_acquire);
    if (injector == nullptr) {
        return std::nullopt;
    }
    return injector->Before(call);
}

}  // namespace tolvex::platform
