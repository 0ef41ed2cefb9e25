// tolvex-repair: repairs a data file from the command line, for scripts and batches.

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/errors.h"
#include "engine/output_file.h"
#include "engine/repair_run.h"
#include "engine/text_reader.h"
#include "version.h"

namespace {

enum ExitStatus { kCompleted = 0, kFailed = 1, kUsage = 2, kRefused = 3 };

constexpr const char* kUsageText =
    "Usage: tolvex-repair INPUT -o OUTPUT [--force]\n"
    "Repairs a damaged Tolvex data file into a new file; the input is never modified.\n"
    "\n"
    "  -o, --output OUTPUT  where the repaired copy goes\n"
    "  -f, --force          replace OUTPUT if it exists\n"
    "  -h, --help           show this help\n"
    "  -V, --version        show the version\n"
    "\n"
    "Exit status: 0 repaired, 1 error, 2 usage error, 3 refused.\n";

struct Options {
    std::string input;
    std::string output;
    bool force = false;
    bool help = false;
    bool version = false;
};

int UsageError(const std::string& message) {
    std::fprintf(stderr, "tolvex-repair: %s\n%s", message.c_str(), kUsageText);
    return kUsage;
}

// Returns an empty string when the arguments are good, else what is wrong with them.
std::string ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "-V" || arg == "--version") {
            options.version = true;
        } else if (arg == "-f" || arg == "--force") {
            options.force = true;
        } else if (arg == "-o" || arg == "--output") {
            if (i + 1 >= argc) {
                return "missing file name after " + std::string(arg);
            }
            options.output = argv[++i];
        } else if (arg.size() > 1 && arg.front() == '-') {
            return "unknown option " + std::string(arg);
        } else if (options.input.empty()) {
            options.input = std::string(arg);
        } else {
            return "more than one input file";
        }
    }
    if (options.help || options.version) {
        return {};
    }
    if (options.input.empty()) {
        return "no input file";
    }
    if (options.output.empty()) {
        return "no output file (-o OUTPUT)";
    }
    return {};
}

void ReportError(std::string_view message) {
    std::fprintf(stderr, "%s\n", tolvex::ErrorReportText(message).c_str());
}

tolvex::TextWriter CreateOutput(const Options& options, const tolvex::TextReader& input) {
    auto existing = options.force ? tolvex::ExistingOutput::Replace : tolvex::ExistingOutput::Keep;
    try {
        return tolvex::CreateRepairedFile(options.output, input, existing);
    } catch (const tolvex::CannotCreate& e) {
        if (e.code() == EEXIST) {
            throw tolvex::CannotCreate(options.output + ": the file exists (--force replaces it)",
                                       EEXIST);
        }
        throw;
    }
}

int Repair(const Options& options) {
    tolvex::TextReader input = tolvex::TextReader::Open(options.input);
    tolvex::TextWriter output = CreateOutput(options, input);
    tolvex::RepairProgress silent;
    tolvex::RepairOutcome outcome;
    try {
        outcome = tolvex::RepairFile(input, output, silent);
    } catch (...) {
        // Keep everything written before the error.
        output.CloseAfterError();
        throw;
    }
    if (outcome != tolvex::RepairOutcome::Completed) {
        std::fprintf(stderr, "%s\n", std::string(tolvex::RefusalMessage(outcome)).c_str());
        return kRefused;
    }
    std::printf("Repaired copy written to %s\n", options.output.c_str());
    return kCompleted;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string problem = ParseArguments(argc, argv, options);
    if (!problem.empty()) {
        return UsageError(problem);
    }
    if (options.help) {
        std::fputs(kUsageText, stdout);
        return kCompleted;
    }
    if (options.version) {
        std::printf("tolvex-repair %s\n", TOLVEX_VERSION);
        return kCompleted;
    }
    try {
        return Repair(options);
    } catch (const tolvex::CannotCreate& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return kFailed;
    } catch (const std::exception& e) {
        ReportError(e.what());
        return kFailed;
    }
}
