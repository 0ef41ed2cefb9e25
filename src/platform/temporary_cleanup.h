#pragma once

#include <string>

namespace tolvex::platform {

// Named temporary files that a signal must not leave behind. While registered, a file is
// removed when the program is interrupted (SIGINT), terminated (SIGTERM) or hung up (SIGHUP),
// before the signal ends the program as it would have without us. Signals whose handling the
// program has already changed (ignored under nohup, or handled by the program) are left alone.

// Registers `path`; returns its slot, or -1 when it cannot be registered (all slots taken).
int RegisterTemporary(const std::string& path) noexcept;
// The file at `slot` needs no removal any more: it was put in place or removed.
void UnregisterTemporary(int slot) noexcept;

}  // namespace tolvex::platform
