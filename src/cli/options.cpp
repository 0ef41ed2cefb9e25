#include "options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <string_view>

namespace tolvex::cli {

const char* const kUsageText =
    "Usage: tolvex-repair INPUT -o OUTPUT [--force] [--keep-partial] [--report PATH]\n"
    "                     [--repair-anyway]\n"
    "       tolvex-repair FILE... [--out-dir DIR] [--force] [--keep-partial]\n"
    "                     [--report PATH] [--jobs N] [--quiet] [--repair-anyway]\n"
    "       tolvex-repair --check FILE... [--report PATH] [--jobs N] [--quiet]\n"
    "                     [--repair-anyway]\n"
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
    "      --check          read each FILE and tell what its repair would find, writing\n"
    "                       nothing; the exit status is the repair's\n"
    "      --repair-anyway  repair a file that is plainly not a data file all the same\n"
    "                       (never a translated or repaired one)\n"
    "      --report PATH    list every damage found (rows replaced by zero rows, rows read\n"
    "                       other than they stand, cut rows, NUL bytes, the header, the end\n"
    "                       mark) in one CSV file for all the files (an existing one is\n"
    "                       replaced only with --force, and only when it is an earlier report)\n"
    "  -j, --jobs N         repair N files at a time (default: one per core)\n"
    "  -q, --quiet          print only what needs a look: errors, refusals, damage and\n"
    "                       suspect copies\n"
    "  -h, --help           show this help\n"
    "  -V, --version        show the version\n"
    "\n"
    "Exit status: 0 all repaired (their damage told), 1 some failed, 2 usage error,\n"
    "4 some copies suspect (they cannot hold what the file should) and none failed,\n"
    "3 some refused or skipped and none failed or suspect.\n";

namespace {

// "--jobs" and the like: a count of at least 1, in whole numbers.
std::string CheckJobs(const std::string& text) {
    int jobs = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    const bool whole = error == std::errc{} && end == text.data() + text.size() && jobs >= 1;
    return whole ? std::string() : "needs a whole number of at least 1";
}

std::string CheckNotEmpty(const std::string& text) {
    return text.empty() ? "needs a name" : std::string();
}

// The parser's own words, said as the rest of our messages: which option, and what is wrong.
std::string Explain(const CLI::ParseError& error) {
    const std::string text = error.what();
    const struct {
        const char* option;
        const char* missing;
    } kValues[] = {
        {"--output", "missing file name after -o"},
        {"--out-dir", "missing folder name after --out-dir"},
        {"--report", "missing file name after --report"},
        {"--jobs", "--jobs needs a whole number of at least 1"},
    };
    for (const auto& value : kValues) {
        if (!text.starts_with(std::string(value.option) + ":")) {
            continue;
        }
        if (text.find("received") != std::string::npos) {
            return std::string(value.option) + " is given more than once";
        }
        if (text.find("needs a") != std::string::npos) {
            return std::string(value.option) + " " + text.substr(text.find("needs a"));
        }
        return value.missing;
    }
    constexpr std::string_view kUnexpected = "not expected: ";
    if (std::size_t at = text.find(kUnexpected); at != std::string::npos) {
        return "unknown option " + text.substr(at + kUnexpected.size());
    }
    std::string said = text;
    if (!said.empty() && said[0] >= 'A' && said[0] <= 'Z') {
        said[0] = static_cast<char>(said[0] - 'A' + 'a');
    }
    return said;
}

// The forms the program takes, for a CLI11 parser: flags may be bundled (-fq) and values
// joined (--jobs=2); a value option given twice is an error rather than a silent choice; "-"
// is a file (standard input) and everything after "--" is a file too; the same on every system.
void Describe(CLI::App& app, Options& options) {
    app.set_help_flag();  // our own usage text answers -h
    // A name that begins with "/" is a path on Windows too (the current drive's root), never an
    // option: the parser's Windows-style "/o" options, on by default there, are turned off.
    app.allow_windows_style_options(false);
    app.add_flag("-h,--help", options.help);
    app.add_flag("-V,--version", options.version);
    app.add_flag("-f,--force", options.force);
    app.add_flag("-k,--keep-partial", options.keepPartial);
    app.add_flag("--check", options.check);
    app.add_flag("--repair-anyway", options.repairAnyway);
    app.add_flag("-q,--quiet", options.quiet);
    app.add_option("-o,--output", options.output)
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    app.add_option("-d,--out-dir", options.outDir)
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
        ->check(CLI::Validator(CheckNotEmpty, "DIR"));
    // No one-letter form: "-r" reads as "recursive", and would take the first data file as
    // the report's path.
    app.add_option("--report", options.report)
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
        ->check(CLI::Validator(CheckNotEmpty, "PATH"));
    app.add_option("-j,--jobs", options.jobs)
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
        ->check(CLI::Validator(CheckJobs, "N"));
    app.add_option("files", options.inputs);
}

}  // namespace

std::string ParseArguments(int argc, const char* const* argv, Options& options) {
    CLI::App app("", "tolvex-repair");
    Describe(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return Explain(error);
    }
    const bool outputGiven = app.count("--output") > 0;
    if (options.help || options.version) {
        return {};
    }
    if (options.inputs.empty()) {
        return "no input file";
    }
    if (options.report == "-") {
        return "--report needs a file name";
    }
    if (options.check) {
        // A check writes no copy: nothing to name, replace or keep.
        if (outputGiven || !options.outDir.empty()) {
            return "--check writes no copy: -o and --out-dir do not go with it";
        }
        if (options.keepPartial) {
            return "--check writes no copy: --keep-partial does not go with it";
        }
        return {};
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
