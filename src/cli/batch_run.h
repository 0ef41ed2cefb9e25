#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace tolvex::cli {

enum ExitStatus { kCompleted = 0, kFailed = 1, kUsage = 2, kRefused = 3, kSuspect = 4 };

struct PlannedFile {
    std::string input;
    std::string output;
};

// The repaired copy's path for `input`: NAME.repaired.csv beside it or in `outDir`, NAME being
// the file name up to its first ".csv" in any case, or the whole name when it has none.
// Standard input's copy goes to standard output.
std::string BatchOutputPath(const std::string& input, const std::string& outDir);

// Pairs every input with its output. Fails, before anything is written, when two inputs would
// write the same output or an output would be one of the inputs; `problem` then says which.
bool PlanOutputs(const Options& options, std::vector<PlannedFile>& plan, std::string& problem);

// Creates the --out-dir folder, with its parents, when it does not exist yet.
bool MakeOutDir(const std::string& outDir, std::string& problem);

// How a path is named in result lines; "-" is named as the stream it stands for.
std::string DisplayName(const std::string& path, bool input);

// Repairs every planned file, `jobs` at a time, reporting each result and, for a batch, a
// summary; returns the exit status.
int RunRepairs(const Options& options, const std::vector<PlannedFile>& plan);

}  // namespace tolvex::cli
