#include "file_state.h"

#include <sys/stat.h>

#include <fstream>
#include <vector>

namespace tolvex::testing {

FileState FileState::Of(const std::string& path) {
    FileState state;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return state;
    }
    // A folder's time changes when anything in it is created, removed or renamed.
    state.modified = info.st_mtim;
    if (!S_ISREG(info.st_mode)) {
        return state;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<char> piece(1 << 20);
    state.hash = 14695981039346656037ull;  // FNV-1a
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            state.hash = (state.hash ^ static_cast<unsigned char>(piece[i])) * 1099511628211ull;
        }
        state.size += static_cast<std::uint64_t>(in.gcount());
    }
    return state;
}

bool FileState::operator==(const FileState& other) const {
    return size == other.size && hash == other.hash && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

}  // namespace tolvex::testing
