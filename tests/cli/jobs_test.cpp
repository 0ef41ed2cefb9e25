// How many files a batch repairs at a time, and how many of its copies may wait to be put in
// place together, for the cores and open files it has; and which files a shard takes.

#include "cli/jobs.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "cli/shard.h"

namespace tolvex::cli {
namespace {

TEST(PlanJobs, FitsTheCoresTheFilesAndTheOpenFiles) {
    struct Case {
        int asked;
        unsigned cores;
        std::uint64_t files;
        std::optional<std::uint64_t> openFiles;
        int jobs;
        bool noted;
    };
    const Case cases[] = {
        {0, 8, 100, 1024, 8, false},
        {0, 1, 100, 1024, 1, false},  // the one core a CPU set gave
        {3, 8, 100, 1024, 3, false},
        {0, 8, 2, 1024, 2, false},  // no more jobs than files
        {0, 8, 0, 1024, 1, false},
        {0, 8, 100, std::nullopt, 8, false},
        // ulimit -n 50: 18 files beyond the batch's own, 6 a job.
        {0, 8, 100, 50, 3, true},
        {16, 8, 100, 50, 3, true},
        {0, 8, 100, 10, 1, true},  // too few for even one: one all the same
        {0, 1, 100, 10, 1, false},
    };
    for (const Case& c : cases) {
        const JobPlan plan = PlanJobs(c.asked, c.cores, c.files, c.openFiles);
        EXPECT_EQ(plan.jobs, c.jobs) << c.asked << " " << c.cores << " " << c.files;
        EXPECT_EQ(!plan.note.empty(), c.noted) << plan.note;
        EXPECT_GE(plan.mostWaiting, 1u);
        EXPECT_LE(plan.mostWaiting, kMostWaitingCopies);
        if (c.openFiles && *c.openFiles > kFilesForTheBatch + kFilesPerJob + kFilesPerWaitingCopy) {
            EXPECT_LE(kFilesForTheBatch + plan.jobs * kFilesPerJob +
                          plan.mostWaiting * kFilesPerWaitingCopy,
                      *c.openFiles)
                << c.asked << " " << c.cores << " " << c.files;
        }
    }
    EXPECT_EQ(PlanJobs(0, 8, 100, 50).note,
              "repairing 3 files at a time, not 8: only 50 files may be open at once (ulimit -n)");
}

TEST(Shard, ReadsKOfN) {
    struct Case {
        std::string text;
        bool good;
        std::uint64_t index, count;
    };
    const Case cases[] = {
        {"1/1", true, 1, 1},   {"3/4", true, 3, 4},   {"4/4", true, 4, 4}, {"0/4", false, 0, 0},
        {"5/4", false, 0, 0},  {"1/0", false, 0, 0},  {"1", false, 0, 0},  {"a/b", false, 0, 0},
        {"1/4x", false, 0, 0}, {"-1/4", false, 0, 0}, {"/4", false, 0, 0},
    };
    for (const Case& c : cases) {
        Shard shard;
        EXPECT_EQ(ParseShard(c.text, shard).empty(), c.good) << c.text;
        if (c.good) {
            EXPECT_EQ(shard.index, c.index) << c.text;
            EXPECT_EQ(shard.count, c.count) << c.text;
        }
    }
}

TEST(Shard, TheShardsOfAListTakeEachFileOnce) {
    for (std::uint64_t count : {1, 2, 3, 7}) {
        std::multiset<std::uint64_t> taken;
        for (std::uint64_t index = 1; index <= count; ++index) {
            const Shard shard{index, count};
            for (std::uint64_t position = 0; position < 50; ++position) {
                if (shard.Takes(position)) {
                    taken.insert(position);
                }
            }
        }
        EXPECT_EQ(taken.size(), 50u) << count;
        EXPECT_EQ(std::set<std::uint64_t>(taken.begin(), taken.end()).size(), 50u) << count;
    }
}

}  // namespace
}  // namespace tolvex::cli
