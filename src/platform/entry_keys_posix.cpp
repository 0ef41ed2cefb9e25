// What the system knows a file by on POSIX systems: its identity, its size, where its links
// lead, and the key of its directory entry.

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "case_folding_posix.h"
#include "files.h"
#include "paths.h"
#include "system_calls_posix.h"

namespace tolvex::platform {

using posix::FoldedBelowRoot;
using posix::FoldedCase;
using posix::IdentityOfStat;
using posix::IgnoresCase;

namespace {

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// The absolute path of a folder that may not exist yet, its symbolic links followed as far
// as it exists.
std::string AbsoluteFolder(const std::string& folder) {
    std::error_code ignored;
    std::string path = std::filesystem::weakly_canonical(std::filesystem::absolute(folder), ignored)
                           .lexically_normal()
                           .string();
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// The nearest folder of `absolute` that exists, itself included.
std::string NearestExisting(std::string absolute) {
    struct stat info {};
    while (absolute.size() > 1 && ::stat(absolute.c_str(), &info) != 0) {
        absolute = ParentFolder(absolute);
    }
    return absolute;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return IdentityOfStat(info);
}

std::optional<std::uint64_t> SizeOfFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::string FollowLinks(const std::string& path) {
    std::string current = path;
    // As many links as the system follows itself; beyond that, opening reports the loop.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        std::string target(static_cast<std::size_t>(info.st_size) + 256, '\0');
        ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
            return current;
        }
        target.resize(static_cast<std::size_t>(length));
        current = target.front() == '/' ? target : ParentFolder(current) + "/" + target;
    }
    return current;
}

EntryKey KeyOfEntry(const std::string& path) {
    const std::string target = FollowLinks(path);
    EntryKey key;
    key.name = FileNameOf(target);
    const std::string folder = ParentFolder(target);
    struct stat info {};
    const bool exists = ::stat(folder.c_str(), &info) == 0;
    const std::string absolute = exists ? RealPath(folder) : AbsoluteFolder(folder);
    const std::string asked = exists ? absolute : NearestExisting(absolute);
    struct stat askedInfo {};
    if (::stat(asked.c_str(), &askedInfo) == 0 && S_ISDIR(askedInfo.st_mode) &&
        IgnoresCase(asked)) {
        key.name = FoldedCase(key.name);
        key.folderPath = FoldedBelowRoot(absolute, askedInfo.st_dev);
        return key;
    }
    if (exists) {
        key.folder = IdentityOfStat(info);
    } else {
        key.folderPath = absolute;
    }
    return key;
}

}  // namespace tolvex::platform
