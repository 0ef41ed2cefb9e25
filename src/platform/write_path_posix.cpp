// The links a file is written through: followed by their text, as the system would, and
// refused where another user may have planted them.

#include "write_path_posix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

namespace tolvex::platform {
namespace posix {
namespace {

// Whether a link in `folder` may be followed to write a file. In a folder that is sticky and
// writable by others (a shared one, as /tmp) anyone may plant a link, but none may remove or
// replace another user's entries: there only a link of the user running the program, or of the
// folder's owner, is followed. It is the rule of Linux's fs.protected_symlinks, which does not
// cover this program where it is on, since the program follows links by their text itself.
bool MayFollowLinkIn(const struct stat& folder, const struct stat& link) {
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    if ((folder.st_mode & kShared) != kShared) {
        return true;
    }
    return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

std::string Joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The names of a path, from its first: "a//b/" gives a, b.
std::deque<std::string> NamesOf(const std::string& path) {
    std::deque<std::string> names;
    for (std::size_t at = 0; at < path.size();) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        if (slash > at) {
            names.push_back(path.substr(at, slash - at));
        }
        at = slash + 1;
    }
    return names;
}

std::string JoinedAll(std::string folder, const std::deque<std::string>& names) {
    for (const std::string& name : names) {
        folder = Joined(folder, name);
    }
    return folder;
}

}  // namespace

WritePath WalkToWrite(const std::string& path) {
    WritePath walk;
    std::deque<std::string> names = NamesOf(path);
    std::string at = !path.empty() && path.front() == '/' ? "/" : "";
    // The link that the last name is, which names a chain of links that ends in nothing.
    std::string lastNameLink;
    // As many links as the system follows itself; beyond that, opening reports the loop.
    int hops = 0;
    while (!names.empty()) {
        const std::string name = names.front();
        names.pop_front();
        const std::string entry = Joined(at, name);
        if (name == "." || name == "..") {
            at = entry;  // every folder before it is real, so ".." is its real parent
            continue;
        }
        struct stat info {};
        if (::lstat(entry.c_str(), &info) != 0) {
            const bool missing = errno == ENOENT || errno == ENOTDIR;
            walk.path = JoinedAll(entry, names);
            struct stat reached {};
            if (!lastNameLink.empty() && ::stat(path.c_str(), &reached) == 0) {
                // A link of /proc to a pipe or a socket, whose text names no file: the system
                // reaches it all the same, through the path as given.
                walk.path = path;
            } else if (!lastNameLink.empty() && missing) {
                walk.refused = RefusedLink{lastNameLink, CreateProblem::DanglingLink};
            } else if (!names.empty() && missing) {
                walk.folderMissing = true;
            }
            return walk;
        }
        if (!S_ISLNK(info.st_mode)) {
            if (!names.empty() && !S_ISDIR(info.st_mode)) {
                walk.path = JoinedAll(entry, names);
                walk.folderMissing = true;
                return walk;
            }
            at = entry;
            continue;
        }
        struct stat folder {};
        if (::stat(at.empty() ? "." : at.c_str(), &folder) == 0 && !MayFollowLinkIn(folder, info)) {
            walk.refused = RefusedLink{entry, CreateProblem::LinkInSharedFolder};
            return walk;
        }
        std::string target(static_cast<std::size_t>(info.st_size) + 256, '\0');
        const ssize_t length = ::readlink(entry.c_str(), target.data(), target.size());
        if (++hops > 40 || length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
            walk.path = path;  // the system says what is wrong with it
            return walk;
        }
        target.resize(static_cast<std::size_t>(length));
        if (names.empty() && lastNameLink.empty()) {
            lastNameLink = entry;
        }
        const std::deque<std::string> inTarget = NamesOf(target);
        names.insert(names.begin(), inTarget.begin(), inTarget.end());
        if (target.front() == '/') {
            at.assign(1, '/');  // the root (assigned as a character: GCC 12 misreads "/")
        }
    }
    walk.path = at;
    return walk;
}

}  // namespace posix

std::optional<RefusedLink> LinkNotToFollow(const std::string& path) {
    return posix::WalkToWrite(path).refused;
}

}  // namespace tolvex::platform
