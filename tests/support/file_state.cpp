/*
 * Builds a snapshot of a path in steps that can end early: nothing for a missing path, the time
 * alone for anything but a regular file, else also the size and hash from one pass over the bytes.
 */
#include "file_state.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace tolvex::testing {

FileState FileState::Of(const std::string& path) {
    FileState state;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) {
        return state;
    }
    // A folder's time changes when anything in it is created, removed or renamed.
    state.modified = std::filesystem::last_write_time(path, error).time_since_epoch().count();
    if (!std::filesystem::is_regular_file(status)) {
        return state;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<char> piece(1 << 20);
    state.hash = 14695981039346656037ull;  // FNV-1a
    // The last, short read fails but still leaves its bytes in gcount; the read after it leaves 0
    // and ends the loop.
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            state.hash = (state.hash ^ static_cast<unsigned char>(piece[i])) * 1099511628211ull;
        }
        state.size += static_cast<std::uint64_t>(in.gcount());
    }
    return state;
}

}  // namespace tolvex::testing
