#include "temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/paths.h"

namespace tolvex::testing {

std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(platform::NativePath(folder))) {
        names.insert(platform::Utf8Path(entry.path().filename()));
    }
    return names;
}

TempDir::TempDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto folder = std::filesystem::temp_directory_path() /
                            ("tolvex-test-" + std::to_string(random() % 1000000000));
        // create_directory says false for a folder that was there already: try another name.
        if (std::filesystem::create_directory(folder)) {
            path_ = folder.string();
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

void WriteLongLine(const std::string& path, const std::string& prefix, std::size_t size, char fill,
                   const std::string& suffix) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << prefix;
    const std::string piece(1 << 20, fill);
    for (std::size_t left = size; left > 0;) {
        const std::size_t n = std::min(left, piece.size());
        out.write(piece.data(), static_cast<std::streamsize>(n));
        left -= n;
    }
    out << suffix;
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

bool FileIsOpen(const std::string& path) {
#ifdef _WIN32
    // Opened with no sharing at all, a file that any handle still holds is refused.
    HANDLE handle = ::CreateFileW(std::filesystem::path(path).wstring().c_str(), GENERIC_READ, 0,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return ::GetLastError() == ERROR_SHARING_VIOLATION;
    }
    ::CloseHandle(handle);
    return false;
#else
    std::error_code error;
    const auto file = std::filesystem::canonical(path, error);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable) == file) {
            return true;
        }
    }
    return false;
#endif
}

int OpenDescriptorCount() {
#ifdef _WIN32
    DWORD handles = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &handles);
    return static_cast<int>(handles);
#else
    // Pipes are not counted: the removal of temporary files on a signal keeps one open for the
    // process's life from its first use on, which may come in the middle of a test, and the
    // files of a run are never pipes. The iterator holds one descriptor of its own.
    int count = -1;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        count += target.starts_with("pipe:") ? 0 : 1;
    }
    return count;
#endif
}

}  // namespace tolvex::testing
