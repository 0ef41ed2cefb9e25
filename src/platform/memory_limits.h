#pragma once

namespace tolvex::platform {

// Where the address space (or the data) of the program is limited (ulimit -v), makes the C
// library's allocator keep one pool for all threads. glibc otherwise tries, and fails, to map a
// pool of 64 MB for each thread at allocation after allocation, a wasted system call each time.
// Called first thing by each program; nothing where there is no limit or no such allocator.
void FitAllocatorToLimits();

}  // namespace tolvex::platform
