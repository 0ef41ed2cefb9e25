#pragma once

#include <string>
#include <string_view>

namespace tolvex {

// The name proposed for a data file's repaired copy: the file's name without its folder, up to
// the first ".csv" in any case ("Day1.CSV.bak" gives "Day1"); empty when it holds no ".csv".
std::string ProposedOutputName(std::string_view path);

// The folder part of a path, without its last separator; empty for a bare name.
std::string FolderOf(std::string_view path);

// The file's name, without its folder.
std::string_view FileNameOf(std::string_view path);

}  // namespace tolvex
