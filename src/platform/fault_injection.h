#pragma once

#include <cstddef>
#include <optional>

namespace tolvex::platform {

// The system calls the file layer makes that a test can make fail.
enum class SystemCall { Open, Read, Write, Sync, Rename, Close };

// What an injected fault does to one call: fail it with `error`, or, when `error` is 0, let a
// read or write move only `shortCount` bytes (at least one) of those asked for.
struct InjectedFault {
    int error = 0;
    std::size_t shortCount = 0;
};

// Decides, before each system call of the file layer, whether that call fails. For tests: the
// whole I/O path runs for real, and any one call of it can be made to fail the way a full disk,
// a failing device or a signal makes it fail.
class FaultInjector {
  public:
    virtual ~FaultInjector() = default;
    virtual std::optional<InjectedFault> Before(SystemCall call) = 0;
};

// Consults `injector` before every file call of the process from now on; nullptr stops it.
void InjectFaults(FaultInjector* injector);

// The fault to inject into the call about to be made, if any. Costs one load when no injector
// is installed, which is always outside the tests.
std::optional<InjectedFault> FaultBefore(SystemCall call);

}  // namespace tolvex::platform
