#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/paths.h"

namespace tolvex {

// The data file's name without its folder, up to its first ".csv" in any case: "Day1" for
// "/data/Day1.CSV.bak"; nothing when the name holds no ".csv".
std::optional<std::string_view> NameBeforeCsv(std::string_view path);

// The name of a data file's repaired copy: NAME.repaired.csv, NAME being the file's name up to
// its first ".csv" (NameBeforeCsv), or its whole name when it holds no ".csv" ("notes.txt"
// gives "notes.txt.repaired.csv"). Every front end names its copies through this one rule.
std::string RepairedCopyName(std::string_view path);

// Whether the file's name is one RepairedCopyName gives: it ends with ".repaired.csv", in any
// case (a FAT disk may have changed it).
bool IsRepairedCopyName(std::string_view path);

// A path's folder and name, as the file layer splits them.
using platform::FileNameOf;
using platform::FolderOf;

}  // namespace tolvex
