#pragma once

#include <cstdint>
#include <string>

namespace tolvex::testing {

// A file's size, a hash of its bytes and its modification time, to show that it was left
// alone. Hashed in pieces, so that a file of hundreds of megabytes costs the test no memory.
// For a folder, only its modification time.
struct FileState {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    std::int64_t modified = 0;  // in the filesystem's own ticks

    // The state of `path`; all zeros when there is nothing there.
    static FileState Of(const std::string& path);
    bool operator==(const FileState& other) const = default;
};

}  // namespace tolvex::testing
