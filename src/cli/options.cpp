#include "options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

namespace tolvex::cli {

const char* const kUsageText =
    "Usage: tolvex-repair INPUT -o OUTPUT [--force] [--keep-partial] [--report PATH]\n"
    "       tolvex-repair FILE... [--out-dir DIR] [--force | --skip-existing]\n"
    "                     [--keep-partial] [--report PATH] [--jobs N] [--shard K/N] [--quiet]\n"
    "       tolvex-repair --files-from LIST [-0] [the options of FILE...]\n"
    "       tolvex-repair --merge-reports REPORT... --report PATH [--files-from LIST [-0]]\n"
    "Repairs damaged Tolvex data files into new files; an input is never modified.\n"
    "Each FILE is repaired to NAME.repaired.csv, NAME being its name up to the first \".csv\"\n"
    "(any case) or the whole name, beside the input or in DIR. FILE \"-\" reads standard\n"
    "input and writes the copy to standard output; OUTPUT \"-\" writes standard output.\n"
    "\n"
    "  -o, --output OUTPUT  where the repaired copy of the one INPUT goes\n"
    "  -d, --out-dir DIR    where the repaired copies go (default: beside each input)\n"
    "  -f, --force          replace existing repaired copies (else they are refused)\n"
    "  -k, --keep-partial   after an error, keep the rows repaired before it as the copy\n"
    "                       (else the output keeps what it had)\n"
    "      --report PATH    list every row replaced by a zero row, and where an end mark\n"
    "                       stopped the data rows, in one CSV file for all the files\n"
    "                       (an earlier report there is updated: its rows of the files\n"
    "                       not repaired again are kept)\n"
    "  -j, --jobs N         repair N files at a time (default: one per core the process\n"
    "                       may use, fewer when it may not open enough files)\n"
    "      --files-from LIST\n"
    "                       repair the files LIST names, one a line (\"-\": standard input)\n"
    "  -0, --null           the names in LIST each end with a NUL byte (find -print0)\n"
    "      --skip-existing  take a file whose repaired copy exists as done (with --report,\n"
    "                       its rows are found again by reading it); in a batch a FILE\n"
    "                       named NAME.repaired.csv is skipped as a copy in any case\n"
    "      --shard K/N      repair only files K, K+N, K+2N... of the list (a task of N)\n"
    "      --merge-reports  merge the reports REPORT... into PATH, each file's rows once,\n"
    "                       in the order of LIST when it is given\n"
    "  -q, --quiet          print nothing but errors (no summary of replaced rows)\n"
    "  -h, --help           show this help\n"
    "  -V, --version        show the version\n"
    "\n"
    "Exit status: 0 all repaired or skipped as done, 1 some failed and trying again will\n"
    "not help, 2 usage error, 3 some refused (an existing copy kept among them) and none\n"
    "failed, 75 some failed for a reason that may pass (no space, an I/O error): try again.\n";

namespace {

// Every long option, as the help lists them.
constexpr std::string_view kLongOptions[] = {
    "--output", "--out-dir", "--force",         "--keep-partial",  "--report",
    "--jobs",   "--quiet",   "--help",          "--version",       "--files-from",
    "--null",   "--shard",   "--skip-existing", "--merge-reports",
};

// The edits that turn one text into the other: a letter put in, taken out or changed, or two
// neighbours swapped ("--froce"), each counting one (the optimal string alignment distance).
std::size_t EditsBetween(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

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
        {"--files-from", "missing file name after --files-from"},
        {"--shard", "--shard needs K/N, whole numbers with 1 <= K <= N"},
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
        const std::string option = text.substr(at + kUnexpected.size());
        const std::string meant = NearestLongOption(option);
        return "unknown option " + option + (meant.empty() ? "" : " (did you mean " + meant + "?)");
    }
    std::string said = text;
    if (!said.empty() && said[0] >= 'A' && said[0] <= 'Z') {
        said[0] = static_cast<char>(said[0] - 'A' + 'a');
    }
    return said;
}

// --merge-reports reads reports and writes one: it repairs nothing, so the options of a repair
// have no place beside it.
std::string CheckMerge(const Options& options, bool repairOptionGiven) {
    if (options.report.empty()) {
        return "--merge-reports needs --report PATH, the report it writes";
    }
    if (options.inputs.empty()) {
        return "--merge-reports needs the reports to merge";
    }
    if (repairOptionGiven || options.skipExisting || options.keepPartial) {
        return "--merge-reports takes no -o, --out-dir, --shard, --skip-existing or "
               "--keep-partial";
    }
    return {};
}

// The forms the program takes, for a CLI11 parser: flags may be bundled (-fq) and values
// joined (--jobs=2); a value option given twice is an error rather than a silent choice; "-"
// is a file (standard input) and everything after "--" is a file too; the same on every system.
void Describe(CLI::App& app, Options& options, std::string& shard) {
    app.set_help_flag();  // our own usage text answers -h
    // A name that begins with "/" is a path on Windows too (the current drive's root), never an
    // option: the parser's Windows-style "/o" options, on by default there, are turned off.
    app.allow_windows_style_options(false);
    app.add_flag("-h,--help", options.help);
    app.add_flag("-V,--version", options.version);
    app.add_flag("-f,--force", options.force);
    app.add_flag("-k,--keep-partial", options.keepPartial);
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
    app.add_option("--files-from", options.filesFrom)
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
        ->check(CLI::Validator(CheckNotEmpty, "LIST"));
    app.add_flag("-0,--null", options.nulSeparated);
    app.add_flag("--skip-existing", options.skipExisting);
    app.add_option("--shard", shard)
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
        ->check(CLI::Validator(
            [](const std::string& text) {
                Shard checked;
                return ParseShard(text, checked);
            },
            "K/N"));
    app.add_flag("--merge-reports", options.mergeReports);
    app.add_option("files", options.inputs);
}

}  // namespace

std::string NearestLongOption(const std::string& typed) {
    // Only what looks like a long option, without a value joined to it.
    if (!typed.starts_with("--")) {
        return {};
    }
    const std::string_view name = std::string_view(typed).substr(0, typed.find_first_of("= "));
    std::string_view best;
    std::size_t fewest = 0;
    bool tied = false;
    for (std::string_view option : kLongOptions) {
        const std::size_t edits = EditsBetween(name, option);
        if (best.empty() || edits < fewest) {
            best = option;
            fewest = edits;
            tied = false;
        } else if (edits == fewest) {
            tied = true;
        }
    }
    // Near enough to be meant: two edits at most, and fewer than a third of the name's letters
    // (so that "--x" means nothing); and one option alone that near.
    const std::size_t letters = name.size() - 2;
    if (tied || fewest == 0 || fewest > 2 || fewest * 3 >= letters) {
        return {};
    }
    return std::string(best);
}

std::string UsageErrorText(const std::string& problem) {
    return "tolvex-repair: " + problem + "\nTry 'tolvex-repair --help'.\n";
}

std::string ParseArguments(int argc, const char* const* argv, Options& options) {
    CLI::App app("", "tolvex-repair");
    std::string shard;
    Describe(app, options, shard);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return Explain(error);
    }
    if (!shard.empty()) {
        ParseShard(shard, options.shard);
    }
    const bool outputGiven = app.count("--output") > 0;
    if (options.help || options.version) {
        return {};
    }
    if (options.report == "-") {
        return "--report needs a file name";
    }
    if (options.nulSeparated && options.filesFrom.empty()) {
        return "-0 is for the names of a list: it needs --files-from";
    }
    if (options.mergeReports) {
        return CheckMerge(options, outputGiven || !options.outDir.empty() || !shard.empty());
    }
    if (options.inputs.empty() && options.filesFrom.empty()) {
        return "no input file";
    }
    if (!options.inputs.empty() && !options.filesFrom.empty()) {
        return "FILE arguments and --files-from exclude each other";
    }
    if (options.force && options.skipExisting) {
        return "--force and --skip-existing exclude each other";
    }
    if (outputGiven) {
        if (options.output.empty()) {
            return "empty output file name";
        }
        if (options.inputs.size() > 1) {
            return "more than one input file";
        }
        if (!options.filesFrom.empty() || !shard.empty()) {
            return "-o repairs one INPUT: it takes no --files-from or --shard";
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
