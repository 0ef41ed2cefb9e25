/*
 * Asks the system how many cores and open files the process may use; RaiseOpenFileLimit also
 * changes the process's own limit before it answers.
 */
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <thread>

#include "process_limits.h"

namespace tolvex::platform {

unsigned UsableCores() {
#ifdef __linux__
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // Fails where the kernel's CPU mask is larger than cpu_set_t; the standard library's count is
    // used then.
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0) {
        return std::max(1, CPU_COUNT(&cores));
    }
#endif
    // hardware_concurrency may return 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

std::optional<std::uint64_t> RaiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return std::nullopt;
    }
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // If the raise is refused, `limit` keeps the old soft limit, which still holds and is
        // returned.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    if (limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace tolvex::platform
