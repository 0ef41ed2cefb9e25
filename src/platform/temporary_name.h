#pragma once

#include <string>

namespace tolvex::platform {

// The name of a temporary file made beside a copy: hidden, and of one length whatever the
// copy is called (".tolvex-", 16 hex digits, ".tmp": 28 bytes), so that a copy whose name is
// as long as the folder allows still has room for its temporary file. Names are drawn from a
// sequence seeded at random once per process: two runs, or two files of one run, practically
// never draw the same one, and creating the file exclusively catches the rare clash.
std::string TemporaryName();

}  // namespace tolvex::platform
