// What the process may use: the cores of its CPU set, and the files it may hold open.

#include "platform/process_limits.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace tolvex::platform {
namespace {

// Runs `check` in a child process, whose limits it may change; its exit status is its verdict.
template <typename Check>
int InChild(Check check) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(UsableCores, AreTheCpuSetsNotTheMachines) {
    EXPECT_GE(UsableCores(), 1u);
    // As `taskset -c 0` runs a program.
    EXPECT_EQ(InChild([] {
                  cpu_set_t one;
                  CPU_ZERO(&one);
                  CPU_SET(0, &one);
                  if (::sched_setaffinity(0, sizeof one, &one) != 0) {
                      return 2;
                  }
                  return UsableCores() == 1 ? 0 : 1;
              }),
              0);
}

TEST(RaiseOpenFileLimit, TakesTheSoftLimitUpToTheHardOne) {
    EXPECT_EQ(InChild([] {
                  rlimit limit{64, 128};
                  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                      return 2;
                  }
                  const std::optional<std::uint64_t> raised = RaiseOpenFileLimit();
                  ::getrlimit(RLIMIT_NOFILE, &limit);
                  return raised == 128u && limit.rlim_cur == 128 ? 0 : 1;
              }),
              0);
}

}  // namespace
}  // namespace tolvex::platform
