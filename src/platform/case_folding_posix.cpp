// Folders that ignore case: which do, asked of each folder itself, and names in one case.

#include "case_folding_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "temporary_cleanup.h"
#include "temporary_name.h"

namespace tolvex::platform::posix {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string SwappedCase(std::string name) {
    for (char& c : name) {
        if (IsAsciiLetter(c)) {
            c = static_cast<char>(c ^ 0x20);
        }
    }
    return name;
}

// Asks the folder itself, with a file of our own: created, looked up in the other case, and
// removed. Only for a folder that holds no name to ask about.
bool ProbeIgnoresCase(const std::string& folder) {
    const std::string name = TemporaryName();
    const std::string path = folder + "/" + name;
    int slot = -1;
    {
        TemporaryHold hold;
        slot = hold.Register(path);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            hold.Unregister(slot);
            return false;  // a folder we cannot write gets no copy to collide either
        }
        ::close(fd);
    }
    struct stat info {};
    const bool ignores = ::lstat((folder + "/" + SwappedCase(name)).c_str(), &info) == 0;
    TemporaryHold hold;
    ::unlink(path.c_str());
    hold.Unregister(slot);
    return ignores;
}

// Whether the existing folder `folder` (a real path) finds a name under any spelling of its
// case. Asked of a name the folder holds: its other spelling is found there though the folder
// holds no entry of that spelling. A folder without such a name is asked with a probe.
bool AskIgnoresCase(const std::string& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return false;
    }
    std::set<std::string> names;
    std::vector<std::string> askable;
    while (const dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name != "." && name != ".." && askable.size() < 8 &&
            std::any_of(name.begin(), name.end(), IsAsciiLetter)) {
            askable.push_back(name);
        }
        names.insert(std::move(name));
    }
    ::closedir(listing);
    for (const std::string& name : askable) {
        const std::string other = SwappedCase(name);
        if (names.count(other) > 0) {
            continue;  // both spellings are there: this name tells nothing
        }
        struct stat info {};
        return ::lstat((folder + "/" + other).c_str(), &info) == 0;
    }
    return ProbeIgnoresCase(folder);
}

}  // namespace

std::string FoldedCase(std::string name) {
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return name;
}

// Asked once per folder and run: a folder does not change how it compares names.
bool IgnoresCase(const std::string& realFolder) {
    static std::mutex lock;
    static std::map<std::string, bool> known;
    {
        std::lock_guard guard(lock);
        if (auto it = known.find(realFolder); it != known.end()) {
            return it->second;
        }
    }
    const bool ignores = AskIgnoresCase(realFolder);
    std::lock_guard guard(lock);
    known.emplace(realFolder, ignores);
    return ignores;
}

// `absolute` with the names below the root of the filesystem `device` in one case: the names
// that filesystem compares without regard to case. The root's own name belongs to the
// filesystem it is mounted on, and keeps its case.
std::string FoldedBelowRoot(const std::string& absolute, dev_t device) {
    std::string folded;
    std::string prefix;
    bool belowRoot = false;
    for (std::size_t at = 1; at <= absolute.size();) {
        std::size_t slash = absolute.find('/', at);
        if (slash == std::string::npos) {
            slash = absolute.size();
        }
        const std::string name = absolute.substr(at, slash - at);
        at = slash + 1;
        if (name.empty()) {
            continue;
        }
        prefix += "/" + name;
        folded += "/" + (belowRoot ? FoldedCase(name) : name);
        struct stat info {};
        if (!belowRoot && ::stat(prefix.c_str(), &info) == 0 && info.st_dev == device) {
            belowRoot = true;
        }
    }
    return folded.empty() ? "/" : folded;
}

}  // namespace tolvex::platform::posix
