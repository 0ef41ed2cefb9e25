#pragma once

#include <string>
#include <vector>

#include "shard.h"

namespace tolvex::cli {

// What the command line asks for. With `output` set, one INPUT is repaired to that exact path
// (the single form); otherwise every input is repaired to NAME.repaired.csv.
struct Options {
    std::vector<std::string> inputs;
    std::string output;  // -o; "-" is standard output
    std::string outDir;  // --out-dir; empty: beside each input
    std::string report;  // --report; empty: none, a summary per damaged file instead
    bool force = false;
    bool keepPartial = false;  // --keep-partial
    bool quiet = false;
    int jobs = 0;               // 0: one per core
    std::string filesFrom;      // --files-from: the list of FILEs; "-" is standard input
    bool nulSeparated = false;  // -0, --null: the list's names end with NUL, not a line end
    bool skipExisting = false;  // --skip-existing: a file whose copy exists is done
    Shard shard;                // --shard K/N
    bool mergeReports = false;  // --merge-reports: the inputs are reports to merge
    bool help = false;
    bool version = false;
};

extern const char* const kUsageText;

// Fills `options`; returns an empty string when the arguments are good, else what is wrong
// with them, for a usage error: "unknown option --outdir (did you mean --out-dir?)".
std::string ParseArguments(int argc, const char* const* argv, Options& options);

// What a usage error prints on standard error: the problem on one line, then where to look.
std::string UsageErrorText(const std::string& problem);

// The long option a misspelt one most likely meant ("--out-dir" for "--outdir"); empty when
// none is near enough to be meant.
std::string NearestLongOption(const std::string& typed);

}  // namespace tolvex::cli
