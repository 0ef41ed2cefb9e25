#pragma once

#include <optional>
#include <string>

#include "files.h"

namespace tolvex::platform::posix {

// Where a file written at a path lands: the path with every symbolic link on the way followed
// by its text, as the system would, so that what is checked is what is written. A copy is put
// in place under this path, whose folders are all real and checked: a link planted on the way
// once the check is made can only be at a name that was not there, which the copy's calls do
// not follow (the copy is linked or renamed there), or in a folder that was missing, which
// stops the copy at once.
struct WritePath {
    std::string path;
    std::optional<RefusedLink> refused;
    bool folderMissing = false;  // a folder on the way is not there, or is no folder
};

WritePath WalkToWrite(const std::string& path);

}  // namespace tolvex::platform::posix
