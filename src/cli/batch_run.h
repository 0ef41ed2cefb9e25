#pragma once

#include <string>

#include "copy_plan.h"
#include "exit_status.h"
#include "file_list.h"
#include "options.h"

namespace tolvex::cli {

// Why the --out-dir folder or the report may not be reached through a link on its way
// (platform::LinkNotToFollow); empty when they may.
std::string RefusedLinks(const Options& options);

// Creates the --out-dir folder, with its parents, when it does not exist yet.
bool MakeOutDir(const std::string& outDir, std::string& problem);

// How a path is named in result lines; "-" is named as the stream it stands for.
std::string DisplayName(const std::string& path, bool input);

// Repairs the files of `list` that are this run's (its shard's, as PlanBatch found them), jobs
// at a time, putting their copies in place together (GroupCommit); reports each result and,
// for a batch, a summary; returns the exit status. Reads the list from its start.
int RunRepairs(const Options& options, InputList& list, const BatchPlan& plan);

}  // namespace tolvex::cli
