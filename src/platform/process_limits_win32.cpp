/*
 * Counts the cores from the process's affinity mask, or from the system's processor count where
 * the mask tells nothing, and reports no limit on open files.
 */
#include <windows.h>

#include <algorithm>
#include <bit>

#include "process_limits.h"

namespace tolvex::platform {

unsigned UsableCores() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    // The mask is 0 when the process has threads in several processor groups.
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
        // One bit stands for each core: a mask of 1011 in binary gives 3.
        return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
    }
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return std::max<unsigned>(1, info.dwNumberOfProcessors);
}

// Windows limits open handles only by memory.
std::optional<std::uint64_t> RaiseOpenFileLimit() {
    return std::nullopt;
}

}  // namespace tolvex::platform
