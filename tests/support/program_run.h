#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tolvex::testing {

// How to start a program for a test: its folder, extra environment, and where its standard
// streams go. A stream given as kClosed is not open at all in the program.
struct ProgramSetup {
    static constexpr const char* kClosed = "(closed)";
    std::string folder;  // the working folder; empty for the test's own
    std::vector<std::pair<std::string, std::string>> environment;
    std::string input = "/dev/null";
    std::string output;  // empty: captured
    std::string error;   // empty: captured
    // The most data the program may map (RLIMIT_DATA); 0: no limit beyond the test's own.
    std::uint64_t dataLimit = 0;
    // The most address space it may take (RLIMIT_AS), and the largest file it may write
    // (RLIMIT_FSIZE, as `ulimit -f`); 0: no limit beyond the test's own.
    std::uint64_t addressSpaceLimit = 0;
    std::uint64_t fileSizeLimit = 0;
};

// How a program ended.
struct ProgramRun {
    int status = -1;  // the exit status, or -1 when a signal ended it
    int signal = 0;   // the signal that ended it
    std::string out;  // what it wrote to standard output, when captured
    std::string err;  // what it wrote to standard error, when captured
    long peakKilobytes = -1;
};

// A program started and not yet waited for.
class RunningProgram {
  public:
    RunningProgram(const std::string& program, const std::vector<std::string>& args,
                   const ProgramSetup& setup);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t pid() const { return pid_; }
    // Waits until the program stops itself (SIGSTOP) or ends; true when it stopped.
    bool WaitUntilStopped();
    void Signal(int signal);
    ProgramRun Wait();

  private:
    pid_t pid_ = -1;
    bool waited_ = false;
    std::string out_;
    std::string err_;
    bool captureOut_ = false;
    bool captureErr_ = false;
};

// Runs a program to its end.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const ProgramSetup& setup = {});

}  // namespace tolvex::testing
