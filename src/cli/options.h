#pragma once

#include <string>
#include <vector>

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
    bool check = false;  // --check: read each file and tell what a repair would, writing nothing
    bool repairAnyway = false;  // --repair-anyway: repair a file that is not a data file
    bool quiet = false;
    int jobs = 0;  // 0: one per core
    bool help = false;
    bool version = false;
};

extern const char* const kUsageText;

// Fills `options`; returns an empty string when the arguments are good, else what is wrong
// with them, for a usage error.
std::string ParseArguments(int argc, const char* const* argv, Options& options);

}  // namespace tolvex::cli
