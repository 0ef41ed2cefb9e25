// tolvex-repair: repairs data files from the command line, for scripts and batches.

#include <csignal>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch_run.h"
#include "engine/errors.h"
#include "options.h"
#include "platform/command_line.h"
#include "platform/memory_limits.h"
#include "platform/standard_streams.h"
#include "report_merge.h"
#include "version.h"

namespace {

using namespace tolvex::cli;

// The FILE arguments, or the list that names them.
InputList InputsOf(const Options& options) {
    if (options.filesFrom.empty()) {
        return InputList::FromArguments(options.inputs);
    }
    return InputList::FromFile(options.filesFrom, options.nulSeparated ? '\0' : '\n');
}

// Looks at every file before anything is written, then repairs this run's.
int Repair(const Options& options) {
    std::string problem;
    std::optional<InputList> list;
    BatchPlan plan;
    try {
        list.emplace(InputsOf(options));
        problem = PlanBatch(options, *list, plan);
    } catch (const std::length_error& error) {
        std::fprintf(stderr, "tolvex-repair: %s; nothing was written\n", error.what());
        return kUsage;
    } catch (const std::exception& error) {
        std::fprintf(stderr,
                     "tolvex-repair: cannot read the list of files: %s; nothing was written\n",
                     tolvex::FailureDetail(error).c_str());
        return FailureMayPass(error) ? kTryAgain : kFailed;
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "tolvex-repair: %s; nothing was written\n", problem.c_str());
        return kUsage;
    }
    if (!options.outDir.empty() && !MakeOutDir(options.outDir, problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return kFailed;
    }
    return RunRepairs(options, *list, plan);
}

}  // namespace

int main(int argc, char** argv) {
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
    // A link planted on the way to the copies' folder or the report refuses the whole run,
    // the merging of reports too, before anything is written or created.
    if (problem = RefusedLinks(options); !problem.empty()) {
        std::fprintf(stderr, "tolvex-repair: %s; nothing was written\n", problem.c_str());
        return ExitStatusOf(RunTally{.refused = 1});
    }
    if (options.mergeReports) {
        return MergeReports(options);
    }
    return Repair(options);
}
