/*
 * Shares the limit on open files between running jobs and waiting copies, and notes when that
 * limit cut the jobs.
 */
#include "jobs.h"

#include <algorithm>

namespace tolvex::cli {

JobPlan PlanJobs(int asked, unsigned cores, std::uint64_t files,
                 std::optional<std::uint64_t> openFiles) {
    const std::uint64_t wanted = std::max<std::uint64_t>(
        1, std::min<std::uint64_t>(asked > 0 ? static_cast<std::uint64_t>(asked) : cores,
                                   std::max<std::uint64_t>(files, 1)));
    JobPlan plan;
    if (!openFiles) {
        plan.jobs = static_cast<int>(wanted);
        plan.mostWaiting = kMostWaitingCopies;
        return plan;
    }
    // With a limit of 256, room is 224 and fit is 224 / 6 = 37; if 64 are wanted, 37 jobs run, 76
    // files are left and 38 copies may wait.
    const std::uint64_t room = *openFiles > kFilesForTheBatch ? *openFiles - kFilesForTheBatch : 0;
    const std::uint64_t fit =
        std::max<std::uint64_t>(1, room / (kFilesPerJob + kFilesPerWaitingCopy));
    const std::uint64_t jobs = std::min(wanted, fit);
    plan.jobs = static_cast<int>(jobs);
    // Guarded because an unsigned difference would wrap: with a limit of 32 or less, room is 0,
    // yet one job and one waiting copy are still planned.
    const std::uint64_t left = room > jobs * kFilesPerJob ? room - jobs * kFilesPerJob : 0;
    plan.mostWaiting = static_cast<std::size_t>(
        std::clamp<std::uint64_t>(left / kFilesPerWaitingCopy, 1, kMostWaitingCopies));
    if (jobs < wanted) {
        plan.note = "repairing " + std::to_string(jobs) + " file" + (jobs == 1 ? "" : "s") +
                    " at a time, not " + std::to_string(wanted) + ": only " +
                    std::to_string(*openFiles) + " files may be open at once (ulimit -n)";
    }
    return plan;
}

}  // namespace tolvex::cli
