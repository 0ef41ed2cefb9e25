/*
 * Caps glibc's allocator at one arena once either memory limit is found finite; with another C
 * library the function does nothing.
 */
#include "memory_limits.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/resource.h>

#include <initializer_list>
#endif

namespace tolvex::platform {

void FitAllocatorToLimits() {
#if defined(__GLIBC__)
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        // The soft limit counts here, and a failed query is treated as no limit.
        if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            ::mallopt(M_ARENA_MAX, 1);
            return;
        }
    }
#endif
}

}  // namespace tolvex::platform
