#include "options.h"

#include <charconv>
#include <string_view>

namespace tolvex::cli {

const char* const kUsageText =
    "Usage: tolvex-repair INPUT -o OUTPUT [--force] [--keep-partial]\n"
    "       tolvex-repair FILE... [--out-dir DIR] [--force] [--keep-partial]\n"
    "                     [--jobs N] [--quiet]\n"
    "Repairs damaged Tolvex data files into new files; an input is never modified.\n"
    "Each FILE is repaired to NAME.repaired.csv, NAME being its name up to the first \".csv\"\n"
    "(any case) or the whole name, beside the input or in DIR. FILE \"-\" reads standard\n"
    "input and writes the copy to standard output; OUTPUT \"-\" writes standard output.\n"
    "\n"
    "  -o, --output OUTPUT  where the repaired copy of the one INPUT goes\n"
    "  -d, --out-dir DIR    where the repaired copies go (default: beside each input)\n"
    "  -f, --force          replace existing repaired copies (else they are skipped)\n"
    "  -k, --keep-partial   after an error, keep the rows repaired before it as the copy\n"
    "                       (else the output keeps what it had)\n"
    "  -j, --jobs N         repair N files at a time (default: one per core)\n"
    "  -q, --quiet          print nothing but errors\n"
    "  -h, --help           show this help\n"
    "  -V, --version        show the version\n"
    "\n"
    "Exit status: 0 all repaired, 1 some failed, 2 usage error, 3 some refused or skipped\n"
    "and none failed.\n";

namespace {

bool ParseJobs(std::string_view text, int& jobs) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    return error == std::errc{} && end == text.data() + text.size() && jobs >= 1;
}

}  // namespace

std::string ParseArguments(int argc, const char* const* argv, Options& options) {
    bool onlyFiles = false;
    bool outputGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (onlyFiles || arg == "-" || arg.empty() || arg.front() != '-') {
            options.inputs.emplace_back(arg);
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "-V" || arg == "--version") {
            options.version = true;
        } else if (arg == "-f" || arg == "--force") {
            options.force = true;
        } else if (arg == "-k" || arg == "--keep-partial") {
            options.keepPartial = true;
        } else if (arg == "-q" || arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "-o" || arg == "--output") {
            if (!value(options.output)) {
                return "missing file name after " + std::string(arg);
            }
            outputGiven = true;
        } else if (arg == "-d" || arg == "--out-dir") {
            if (!value(options.outDir)) {
                return "missing folder name after " + std::string(arg);
            }
            if (options.outDir.empty()) {
                return "empty folder name after " + std::string(arg);
            }
        } else if (arg == "-j" || arg == "--jobs") {
            std::string count;
            if (!value(count) || !ParseJobs(count, options.jobs)) {
                return "--jobs needs a whole number of at least 1";
            }
        } else {
            return "unknown option " + std::string(arg);
        }
    }
    if (options.help || options.version) {
        return {};
    }
    if (options.inputs.empty()) {
        return "no input file";
    }
    if (outputGiven) {
        if (options.output.empty()) {
            return "empty output file name";
        }
        if (options.inputs.size() > 1) {
            return "more than one input file";
        }
        if (!options.outDir.empty()) {
            return "-o and --out-dir exclude each other";
        }
        return {};
    }
    if (options.outDir == "-") {
        return "--out-dir needs a folder (-o - writes standard output)";
    }
    return {};
}

}  // namespace tolvex::cli
