#pragma once

#include <stdexcept>
#include <string>

#include "text_reader.h"
#include "text_writer.h"

namespace tolvex {

// The repaired file could not be created. The message is "Cannot create " and the path.
class CannotCreate : public std::runtime_error {
  public:
    CannotCreate(const std::string& path, int code);
    // The system's error number; EEXIST when an existing file was to be kept.
    int code() const noexcept { return code_; }

  private:
    int code_;
};

enum class ExistingOutput { Replace, Keep };

// Creates (or with Replace, empties) the repaired file at `path`. The output is never the data
// file being read: the same file reached through another name, a symlink or a hard link is
// recognised by device and inode before anything is truncated, and refused.
TextWriter CreateRepairedFile(const std::string& path, const TextReader& source,
                              ExistingOutput existing);

// Whether two open descriptors refer to the same file.
bool IsSameFile(int first, int second);

}  // namespace tolvex
