#pragma once

#include <sys/types.h>

#include <string>

// Folders that compare names without regard to case (FAT, exFAT, a case-insensitive ext4
// folder), asked of each folder itself, and names in the one case such a folder compares.
namespace tolvex::platform::posix {

// The name with its ASCII capitals in lower case.
std::string FoldedCase(std::string name);

// Whether the existing folder `realFolder` (a real path) finds a name under any spelling of its
// case. Asked once per folder and run.
bool IgnoresCase(const std::string& realFolder);

// `absolute` with the names below the root of the filesystem `device` in one case (FoldedCase).
std::string FoldedBelowRoot(const std::string& absolute, dev_t device);

}  // namespace tolvex::platform::posix
