#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_list.h"
#include "name_set.h"
#include "options.h"

namespace tolvex::cli {

// The repaired copy's path for `input`: NAME.repaired.csv beside it or in `outDir`, NAME being
// the file name up to its first ".csv" in any case, or the whole name when it has none.
// Standard input's copy goes to standard output.
std::string BatchOutputPath(const std::string& input, const std::string& outDir);

// Where the copy of `input` goes: OUTPUT in the single form, else BatchOutputPath.
std::string CopyPathOf(const Options& options, const std::string& input);

// Whether a batch passes `input` over as a repaired copy, by its name (NAME.repaired.csv): a
// glob of a folder that was repaired before takes in the copies too. The single form repairs
// what it is given (and refuses a repaired file by its title line).
bool SkippedAsCopy(const Options& options, const std::string& input);

// What a batch knows of its own files (its shard's, less the copies it skips) before it
// repairs any.
struct BatchPlan {
    std::uint64_t files = 0;
    std::uint64_t totalBytes = 0;  // of those that have a size, for the live line
    NameSet given;                 // their names, sealed, for the report's update
    // A copy goes to standard output: nothing else may be printed there.
    bool toStandardOutput = false;
};

// Looks at every file of `list`, every shard's, before anything is written, and stops the batch
// when two files would write one copy, a copy would be another file of the list, or the report
// would be written over one of them or a copy, however they are spelled (./, ../dir/, an
// absolute path, a symbolic link, a hard link, a case a folder ignores). Returns what is wrong,
// else an empty string, with `plan` filled; throws IoFailure when the list cannot be read.
//
// Files are compared by where they land (EntryKey) and what they are (FileIdentity), held as
// hashes: memory in proportion to the list, about 32 bytes a file whatever its name. Where two
// hashes meet, the list is read once more for the files behind them, which CollisionAmong
// compares exactly: a shared hash alone stops nothing.
std::string PlanBatch(const Options& options, InputList& list, BatchPlan& plan);

// The exact comparison, of files held in memory: what is wrong with writing the copies of
// `inputs` (and the report of `options`), else an empty string.
std::string CollisionAmong(const Options& options, const std::vector<std::string>& inputs);

}  // namespace tolvex::cli
