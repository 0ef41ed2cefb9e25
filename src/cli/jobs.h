#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tolvex::cli {

// How many files a batch repairs at a time, and how many written copies may wait to be put in
// place together (GroupCommit).
struct JobPlan {
    int jobs = 1;
    std::size_t mostWaiting = 1;
    // Said on standard error when the limit on open files cut the jobs: empty otherwise.
    std::string note;
};

// The open files a batch needs whatever its jobs (the standard streams, the report and its
// folder, the list, the signal's pipe, a folder being looked at), and those of each job: the
// data file, the copy, its folder and one more while a folder is looked at.
inline constexpr std::uint64_t kFilesForTheBatch = 32;
inline constexpr std::uint64_t kFilesPerJob = 4;
// A written copy waits with its folder.
inline constexpr std::uint64_t kFilesPerWaitingCopy = 2;
inline constexpr std::size_t kMostWaitingCopies = 256;

// `asked` jobs (--jobs), or with 0 one per core the process may run on (`cores`), no more than
// the `files` there are, and no more than `openFiles` (the limit on open files, when there is
// one) lets each run with a copy waiting; the copies that may wait take what is left, up to
// kMostWaitingCopies.
JobPlan PlanJobs(int asked, unsigned cores, std::uint64_t files,
                 std::optional<std::uint64_t> openFiles);

}  // namespace tolvex::cli
