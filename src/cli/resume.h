#pragma once

#include <string>

#include "file_repair.h"

namespace tolvex::cli {

// Resuming a batch that ran before (--skip-existing): a file whose repaired copy exists is done
// and skipped, its copy left as it is. Its report records are still given, so that the report
// of a resumed run lists every file of it: the data file is read again, repaired into the null
// device, which finds exactly the records the copy was made with (the repair is the same
// function of the same bytes) without a file beside each copy to keep them in.

// Whether the file at `path` is a repaired copy of this program's: its first line begins with
// "Repaired ", as every copy's does. Anything else at a copy's name (a file of the user's) is
// not taken for done: it is kept, and the file refused as without --skip-existing. So is a
// link that writing the copy would not follow (platform::LinkNotToFollow): what it points at
// is no copy of this run's, however it begins, and the repair refuses it with its reason.
bool HoldsRepairedCopy(const std::string& path);

// Tells `listener` again the records of `input`'s repair, writing nothing: Skipped, with what
// the run found in `damage`; or a failure when the data file cannot be read again.
FileResult TellAgain(const std::string& input, const std::string& copy,
                     const FileRepairOptions& options, FileProgress& progress,
                     DamageListener& listener);

// The result line's reason for a file whose copy exists.
std::string CopyExists(const std::string& copy);

}  // namespace tolvex::cli
