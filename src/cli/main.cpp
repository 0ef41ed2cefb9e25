// tolvex-repair: repairs data files from the command line, for scripts and batches.

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "batch_run.h"
#include "options.h"
#include "platform/command_line.h"
#include "platform/memory_limits.h"
#include "platform/standard_streams.h"
#include "version.h"

int main(int argc, char** argv) {
    using namespace tolvex::cli;
    tolvex::platform::GuardStandardStreams();
    tolvex::platform::FitAllocatorToLimits();
#ifdef SIGPIPE
    // A reader that went away (`| head -1`) makes writing fail with an error that is reported
    // and counted, rather than ending the program between one file and the next.
    std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
    // A file-size limit (ulimit -f) makes the write that passes it fail with "file too large",
    // one file's failure, rather than ending the program with the batch half done.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    Options options;
    // UTF-8 whatever the system: on Windows, taken from the wide command line.
    const std::vector<std::string> arguments = tolvex::platform::Utf8Arguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) {
        pointers.push_back(argument.c_str());
    }
    std::string problem =
        ParseArguments(static_cast<int>(pointers.size()), pointers.data(), options);
    if (!problem.empty()) {
        // One line that says what is wrong, not the whole help, which would push it off the
        // screen.
        std::fputs(UsageErrorText(problem).c_str(), stderr);
        return kUsage;
    }
    if (options.help) {
        std::fputs(kUsageText, stdout);
        return kCompleted;
    }
    if (options.version) {
        std::printf("tolvex-repair %s\n", TOLVEX_VERSION);
        return kCompleted;
    }
    std::vector<PlannedFile> plan;
    if (!PlanOutputs(options, plan, problem)) {
        std::fprintf(stderr, "tolvex-repair: %s; nothing was written\n", problem.c_str());
        return kUsage;
    }
    if (!options.outDir.empty() && !MakeOutDir(options.outDir, problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return kFailed;
    }
    return RunRepairs(options, plan);
}
