#pragma once

#include <string>
#include <vector>

namespace tolvex::platform {

// The program's arguments as UTF-8, the program's name first. On Windows they are taken from
// the wide command line, so that any file name arrives whole, not in the local code page.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace tolvex::platform
