#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "fault_injection.h"
#include "files.h"
#include "temporary_cleanup.h"
#include "temporary_name.h"

namespace tolvex::platform {
namespace {

// The system calls a test may make fail. Each has one shape: the fault seam has its say first
// (InjectedError: an error fails the call as the system would, with errno set; a short count
// shrinks the bytes asked for), then the real call is made.
int InjectedError(SystemCall call, std::size_t* size = nullptr) {
    std::optional<InjectedFault> fault = FaultBefore(call);
    if (!fault) {
        return 0;
    }
    if (fault->error == 0 && size != nullptr) {
        *size = std::min(*size, std::max<std::size_t>(fault->shortCount, 1));
    }
    return fault->error;
}

int Failed(int code) {
    errno = code;
    return -1;
}

// Opening a slow file (a FIFO, a network disk) can be interrupted by a signal before anything
// happened: it is simply tried again, as reads and writes are by their callers.
int SysOpen(const char* path, int flags, mode_t mode = 0) {
    for (;;) {
        const int error = InjectedError(SystemCall::Open);
        const int fd = error != 0 ? Failed(error) : ::open(path, flags, mode);
        if (fd >= 0 || errno != EINTR) {
            return fd;
        }
    }
}

ssize_t SysRead(int fd, char* buffer, std::size_t size) {
    if (const int error = InjectedError(SystemCall::Read, &size)) {
        return Failed(error);
    }
    return ::read(fd, buffer, size);
}

ssize_t SysReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
    if (const int error = InjectedError(SystemCall::Read, &size)) {
        return Failed(error);
    }
    return ::pread(fd, buffer, size, static_cast<off_t>(offset));
}

ssize_t SysWrite(int fd, const char* data, std::size_t size) {
    if (const int error = InjectedError(SystemCall::Write, &size)) {
        return Failed(error);
    }
    return ::write(fd, data, size);
}

int SysSync(int fd) {
    if (const int error = InjectedError(SystemCall::Sync)) {
        return Failed(error);
    }
    return ::fsync(fd);
}

int SysSyncFilesystem(int fd) {
    if (const int error = InjectedError(SystemCall::Sync)) {
        return Failed(error);
    }
    return ::syncfs(fd);
}

// Linux releases the descriptor even when close reports an error, and so does an injected
// failure: the real close is always made, and a failed close never leaves a descriptor open.
int SysClose(int fd) {
    const int error = InjectedError(SystemCall::Close);
    const int result = ::close(fd);
    return error != 0 ? Failed(error) : result;
}

// Renaming, linking and renaming without replacing all put a name in place: one seam for them.
int SysRename(const std::string& from, const std::string& to) {
    if (const int error = InjectedError(SystemCall::Rename)) {
        return Failed(error);
    }
    return ::rename(from.c_str(), to.c_str());
}

int SysLink(const std::string& from, const std::string& to, int flags) {
    if (const int error = InjectedError(SystemCall::Rename)) {
        return Failed(error);
    }
    return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
}

int SysRenameNoReplace(const std::string& from, const std::string& to) {
    if (const int error = InjectedError(SystemCall::Rename)) {
        return Failed(error);
    }
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

FileIdentity IdentityOfStat(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return IdentityOfStat(info);
}

// The folder that holds a path's entry, as a path the system can open: "." for a bare name
// (where FolderOf, which names a path's folder part, gives "").
std::string ParentFolder(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string HiddenName(const std::string& target) {
    return ParentFolder(target) + "/" + TemporaryName();
}

CreateProblem ProblemOf(int code) {
    switch (code) {
        case ENOENT:
        case ENOTDIR:
            return CreateProblem::NoSuchFolder;
        case EACCES:
        case EPERM:
        case EROFS:
            return CreateProblem::PermissionDenied;
        case EISDIR:
            return CreateProblem::IsFolder;
        case EEXIST:
            return CreateProblem::Exists;
        default:
            return CreateProblem::Other;
    }
}

// An unnamed file is linked into its folder through its /proc entry, which needs no special
// privilege; without /proc it could never be given a name, so it is not used.
std::string ProcPathOf(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

bool CanBeLinkedLater(int fd) {
    struct stat info {};
    return ::lstat(ProcPathOf(fd).c_str(), &info) == 0;
}

// Opens the temporary file that becomes the copy: unnamed where the filesystem offers that,
// else hidden and registered for removal on a signal. Returns the descriptor, or -1 with errno.
int OpenTemporary(const std::string& target, mode_t mode, std::string& named, int& slot) {
    int fd = SysOpen(ParentFolder(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) {
        if (CanBeLinkedLater(fd)) {
            return fd;
        }
        SysClose(fd);
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return -1;  // the folder itself is the problem
    }
    for (;;) {
        named = HiddenName(target);
        // Registered and created in one hold, so that no moment is left in which a signal
        // could leave it behind.
        TemporaryHold hold;
        slot = hold.Register(named);
        fd = SysOpen(named.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            hold.Attach(slot, fd);
            return fd;
        }
        int code = errno;
        hold.Unregister(slot);
        slot = -1;
        named.clear();
        if (code != EEXIST) {
            errno = code;
            return -1;
        }
    }
}

// Errors that say a filesystem cannot do a call at all, rather than that it failed.
bool RenameWithoutReplacingUnsupported(int code) {
    return code == EINVAL || code == ENOSYS || code == EOPNOTSUPP;
}
// FAT reached through FUSE answers a hard link with EPERM: it has none.
bool LinkUnsupported(int code) {
    return code == EPERM || code == ENOSYS || code == EOPNOTSUPP;
}

// Gives the temporary file at `from` the name `to` unless something is there already (then
// EEXIST). Returns 0 or the error. Called under a hold on the registry, so that no signal's
// removal runs between the steps.
int PutInPlaceWithoutReplacing(const std::string& from, const std::string& to) {
    if (SysRenameNoReplace(from, to) == 0) {
        return 0;
    }
    if (!RenameWithoutReplacingUnsupported(errno)) {
        return errno;
    }
    // A hard link never replaces either.
    if (SysLink(from, to, 0) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (!LinkUnsupported(errno)) {
        return errno;
    }
    // Neither (FAT, exFAT): the name is taken by an empty file, created only where nothing is,
    // in any spelling the folder takes for the same name; the copy is then renamed over that
    // file of our own. A kill between the two calls leaves that empty file under the name.
    const int placeholder = SysOpen(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (placeholder < 0) {
        return errno;
    }
    SysClose(placeholder);
    if (SysRename(from, to) != 0) {
        const int code = errno;
        ::unlink(to.c_str());
        return code;
    }
    return 0;
}

// The folder's entry for the new name reaches the disk too, not only the file's bytes. Some
// filesystems cannot sync a folder at all (EINVAL); their entries are as safe as they get.
int SyncFolder(int folder) {
    if (SysSync(folder) == 0) {
        return 0;
    }
    return errno == EINVAL || errno == EROFS ? 0 : errno;
}

// ---- Folders that ignore case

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

std::string FoldedCase(std::string name) {
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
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

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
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

namespace {

// ---- Links a file is written through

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

// Where a file written at a path lands: the path with every symbolic link on the way followed
// by its text, as the system would, so that what is checked is what is written. A copy is put
// in place under this path, whose folders are all real and checked: a link planted on the way
// once the check is made can only be at a name that was not there, which the copy's calls do
// not follow (the copy is linked or renamed there), or in a folder that was missing, which
// stops the copy at once.
struct WritePath {
    std::string path;
    std::optional<RefusedLink> refused;
    bool folderMissing = false;  // a folder on the way is not there, or is no folder
};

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
            at = "/";
        }
    }
    walk.path = at;
    return walk;
}

}  // namespace

std::optional<RefusedLink> LinkNotToFollow(const std::string& path) {
    return WalkToWrite(path).refused;
}

EntryKey KeyOfEntry(const std::string& path) {
    const std::string target = FollowLinks(path);
    EntryKey key;
    key.name = NameOf(target);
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

// ---- InputFile

InputFile::InputFile(NativeHandle handle, bool owns, std::string path)
    : handle_(handle), open_(true), owns_(owns), path_(std::move(path)) {}

InputFile InputFile::Open(const std::string& path) {
    int fd = SysOpen(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        throw IoFailure(errno, FileOperation::Open, path);
    }
    return InputFile(fd, true, path);
}

InputFile InputFile::StandardInput() {
    InputFile input(STDIN_FILENO, false, "standard input");
    input.standardInput_ = true;
    return input;
}

InputFile InputFile::FromDescriptor(int descriptor, bool owns, std::string path) {
    return InputFile(descriptor, owns, std::move(path));
}

void InputFile::Release() noexcept {
    if (std::exchange(open_, false) && owns_) {
        SysClose(handle_);
    }
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
    for (;;) {
        ssize_t got = SysRead(handle_, buffer, size);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            throw IoFailure(errno, FileOperation::Read, path_);
        }
    }
}

std::size_t InputFile::ReadAt(char* buffer, std::size_t size, std::uint64_t offset) const {
    for (;;) {
        ssize_t got = SysReadAt(handle_, buffer, size, offset);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            throw IoFailure(errno, FileOperation::Read, path_);
        }
    }
}

void InputFile::Close() {
    if (std::exchange(open_, false) && owns_ && SysClose(handle_) != 0) {
        throw IoFailure(errno, FileOperation::Close, path_);
    }
}

std::optional<FileIdentity> InputFile::Identity() const {
    return open_ ? IdentityOfDescriptor(handle_) : std::nullopt;
}

std::optional<std::uint64_t> InputFile::Size() const {
    struct stat info {};
    if (!open_ || ::fstat(handle_, &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

// ---- OutputFile

namespace {

// Whether `path` names the data file's own directory entry: in a folder that ignores case, a
// name equal but for case is the same entry, though FUSE may give it another inode number.
bool IsDataFileEntry(const std::string& path, const InputFile* dataFile) {
    return dataFile != nullptr && dataFile->IsOpen() && !dataFile->IsStandardInput() &&
           !dataFile->Path().empty() && KeyOfEntry(dataFile->Path()) == KeyOfEntry(path);
}

}  // namespace

OutputFile OutputFile::Create(const std::string& path, ExistingFile existing,
                              const InputFile* dataFile) {
    // Every link on the way is followed here, once and checked; nothing below follows one.
    const WritePath walk = WalkToWrite(path);
    if (walk.refused) {
        throw CannotCreate(path, walk.refused->problem, 0, walk.refused->link);
    }
    if (walk.folderMissing) {
        throw CannotCreate(path, CreateProblem::NoSuchFolder, ENOENT);
    }
    const std::string& target = walk.path;
    const std::optional<FileIdentity> data =
        dataFile != nullptr ? dataFile->Identity() : std::nullopt;
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) {
        throw CannotCreate(path, ProblemOf(errno), errno);
    }
    mode_t mode = 0666;  // less the user's umask, as for any new file
    if (exists) {
        // The data file first: under any name, that is what the user must hear about.
        if (data && *data == IdentityOfStat(info)) {
            throw CannotCreate(path, CreateProblem::IsDataFile);
        }
        if (S_ISDIR(info.st_mode)) {
            throw CannotCreate(path, CreateProblem::IsFolder, EISDIR);
        }
        // A terminal, a pipe or a character device (/dev/null, /dev/stdout) cannot be
        // replaced: it is written in place, and that replaces no file. (/dev/stdout leads
        // through /proc to a pipe that has no name to follow: the walk left the path as given.)
        // A block device holds a disk's data, which writing it does replace.
        if (!S_ISREG(info.st_mode) && !(S_ISBLK(info.st_mode) && existing == ExistingFile::Keep)) {
            int fd = SysOpen(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (fd < 0) {
                throw CannotCreate(path, ProblemOf(errno), errno);
            }
            return OutputFile(Kind::InPlace, fd, true, path);
        }
        if (IsDataFileEntry(path, dataFile)) {
            throw CannotCreate(path, CreateProblem::IsDataFile);
        }
        if (existing == ExistingFile::Keep) {
            throw CannotCreate(path, CreateProblem::Exists, EEXIST);
        }
        // A file the user may not write is not replaced behind their back either.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            const int code = errno;
            throw CannotCreate(path, code == EACCES ? CreateProblem::ReadOnly : ProblemOf(code),
                               code);
        }
        mode = info.st_mode & 07777;
    }
    std::string named;
    int slot = -1;
    const int fd = OpenTemporary(target, mode, named, slot);
    if (fd < 0) {
        throw CannotCreate(path, ProblemOf(errno), errno);
    }
    OutputFile file(named.empty() ? Kind::Unnamed : Kind::Named, fd, true, target);
    static std::atomic<std::uint64_t> copiesOpened{0};
    file.opened_ = ++copiesOpened;
    file.temporary_ = std::move(named);
    file.cleanupSlot_ = slot;
    file.replace_ = existing == ExistingFile::Replace;
    // The folder is opened too, to sync it once the copy is in place: a copy is not even
    // begun where it could not be made safe, so a folder that cannot be opened gets none.
    file.folder_ = SysOpen(ParentFolder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (file.folder_ < 0) {
        const int code = errno;
        file.Discard();
        throw CannotCreate(
            path, code == EACCES ? CreateProblem::FolderNotReadable : ProblemOf(code), code);
    }
    // The umask shaped the new file's bits; the file it replaces keeps its own.
    if (exists) {
        ::fchmod(fd, mode);
    }
    return file;
}

OutputFile OutputFile::StandardOutput(const InputFile* dataFile) {
    if (dataFile != nullptr) {
        std::optional<FileIdentity> data = dataFile->Identity();
        if (data && data == IdentityOfDescriptor(STDOUT_FILENO)) {
            throw CannotCreate("standard output", CreateProblem::IsDataFile);
        }
    }
    return OutputFile(Kind::InPlace, STDOUT_FILENO, false, "standard output");
}

OutputFile OutputFile::FromDescriptor(int descriptor, bool owns, std::string path) {
    return OutputFile(Kind::InPlace, descriptor, owns, std::move(path));
}

std::optional<FileIdentity> OutputFile::Identity() const {
    return IsOpen() ? IdentityOfDescriptor(handle_) : std::nullopt;
}

void OutputFile::Write(const char* data, std::size_t size) {
    const std::uint64_t before = written_;
    // A named temporary file is not removed on a signal while it is being written.
    std::optional<TemporaryWrite> writing;
    if (kind_ == Kind::Named) {
        writing.emplace();
    }
    while (size > 0) {
        ssize_t put = SysWrite(handle_, data, size);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw IoFailure(errno, FileOperation::Write, target_);
        }
        data += put;
        size -= static_cast<std::size_t>(put);
        written_ += static_cast<std::uint64_t>(put);
    }
#ifdef __linux__
    // A copy that Commit syncs is handed to the disk as it grows, every few megabytes, so that
    // the disk writes while the rows are still being repaired and the sync at the end waits for
    // the last megabytes only, not the whole copy. It only starts the writing, without waiting
    // for it, and is a hint: where it fails (a file system that has no use for it), the sync
    // still writes everything and reports any failure.
    constexpr std::uint64_t kHandedOnEvery = 2 << 20;
    if ((kind_ == Kind::Unnamed || kind_ == Kind::Named) &&
        written_ / kHandedOnEvery != before / kHandedOnEvery) {
        ::sync_file_range(handle_, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
#endif
}

void OutputFile::CloseQuietly() noexcept {
    if (owns_) {
        SysClose(handle_);
    }
}

bool OutputFile::CutTo(std::uint64_t size) {
    if (kind_ != Kind::Unnamed && kind_ != Kind::Named) {
        return false;
    }
    size = std::min(size, written_);
    if (::ftruncate(handle_, static_cast<off_t>(size)) != 0 ||
        ::lseek(handle_, static_cast<off_t>(size), SEEK_SET) < 0) {
        return false;
    }
    written_ = size;
    return true;
}

void OutputFile::Commit() {
    switch (kind_) {
        case Kind::Closed:
            return;
        case Kind::InPlace: {
            kind_ = Kind::Closed;
            if (owns_ && SysClose(handle_) != 0) {
                throw IoFailure(errno, FileOperation::Close, target_);
            }
            return;
        }
        case Kind::Unnamed:
        case Kind::Named:
            SyncForCommit();
            PutInPlace();
            FinishInPlace();
            return;
    }
}

// The bytes reach the disk before the name does: a crash after the rename must not find a
// name for a file whose bytes were lost.
void OutputFile::SyncForCommit() {
    if (SysSync(handle_) != 0) {
        int code = errno;
        Discard();
        throw IoFailure(code, FileOperation::Sync, target_);
    }
}

// Only once the copy's bytes are on the disk.
void OutputFile::PutInPlace() {
    if (kind_ == Kind::Unnamed) {
        PlaceUnnamed();
    } else {
        PlaceNamed();
    }
}

void OutputFile::PlaceUnnamed() {
    const std::string source = ProcPathOf(handle_);
    if (!replace_) {
        // link() never replaces: a file that appeared at the name meanwhile is kept.
        if (SysLink(source, target_, AT_SYMLINK_FOLLOW) != 0) {
            int code = errno;
            Discard();
            if (code == EEXIST) {
                throw CannotCreate(target_, CreateProblem::Exists, code);
            }
            throw IoFailure(code, FileOperation::Replace, target_);
        }
    } else {
        // A name cannot be given over an existing file, so the copy gets a hidden one first
        // and is renamed over the old file, which replaces it in one step. Both in one hold:
        // a signal removes the hidden name before the link or finds the copy in place.
        TemporaryHold hold;
        std::string hidden;
        int slot = -1;
        for (;;) {
            hidden = HiddenName(target_);
            slot = hold.Register(hidden);
            if (SysLink(source, hidden, AT_SYMLINK_FOLLOW) == 0) {
                break;
            }
            int code = errno;
            hold.Unregister(slot);
            if (code != EEXIST) {
                Discard();
                throw IoFailure(code, FileOperation::Replace, target_);
            }
        }
        if (SysRename(hidden, target_) != 0) {
            int code = errno;
            ::unlink(hidden.c_str());
            hold.Unregister(slot);
            Discard();
            throw IoFailure(code, FileOperation::Replace, target_);
        }
        hold.Unregister(slot);
    }
    // Named and synced: the copy is complete whatever happens to the descriptor now.
    kind_ = Kind::Closed;
    CloseQuietly();
}

void OutputFile::PlaceNamed() {
    bool closed = false;
    int closeError = 0;
    {
        // Closed and forgotten by the registry in one hold, so that the removal never points
        // a number that is no longer this file's at the null device.
        TemporaryHold hold;
        hold.Attach(cleanupSlot_, -1);
        closed = SysClose(handle_) == 0;
        closeError = errno;
    }
    if (!closed) {
        const int code = closeError;
        owns_ = false;  // closed already, whatever close said
        Discard();
        throw IoFailure(code, FileOperation::Close, target_);
    }
    int code = 0;
    {
        // In place and unregistered in one hold: a signal's removal never takes the copy for
        // a temporary file.
        TemporaryHold hold;
        if (replace_) {
            code = SysRename(temporary_, target_) == 0 ? 0 : errno;
        } else {
            code = PutInPlaceWithoutReplacing(temporary_, target_);
        }
        if (code != 0) {
            ::unlink(temporary_.c_str());
        }
        hold.Unregister(std::exchange(cleanupSlot_, -1));
        kind_ = Kind::Closed;
    }
    if (code != 0) {
        ReleaseFolder();
        if (code == EEXIST) {
            throw CannotCreate(target_, CreateProblem::Exists, code);
        }
        throw IoFailure(code, FileOperation::Replace, target_);
    }
}

// The copy is in place: what is left is to sync its folder, which can no longer undo it.
void OutputFile::FinishInPlace() noexcept {
    folderSyncError_ = folder_ >= 0 ? SyncFolder(folder_) : 0;
    ReleaseFolder();
}

void OutputFile::ReleaseFolder() noexcept {
    if (folder_ >= 0) {
        SysClose(std::exchange(folder_, -1));
    }
}

void OutputFile::Discard() noexcept {
    ReleaseFolder();
    switch (std::exchange(kind_, Kind::Closed)) {
        case Kind::Closed:
            return;
        case Kind::InPlace:
        case Kind::Unnamed:
            CloseQuietly();
            return;
        case Kind::Named: {
            TemporaryHold hold;
            hold.Attach(cleanupSlot_, -1);
            CloseQuietly();
            ::unlink(temporary_.c_str());
            hold.Unregister(std::exchange(cleanupSlot_, -1));
            return;
        }
    }
}

namespace {

// Since Linux 5.8 a filesystem's sync reports a failure to write any of its files since the
// descriptor it is asked through was opened; before, it could report success for a file whose
// bytes were lost.
bool FilesystemSyncReportsFailures() {
    static const bool reports = [] {
        utsname system{};
        int major = 0;
        int minor = 0;
        return ::uname(&system) == 0 && std::sscanf(system.release, "%d.%d", &major, &minor) == 2 &&
               (major > 5 || (major == 5 && minor >= 8));
    }();
    return reports;
}

// Filesystems of the kernel's own whose sync writes out every file on them, unnamed temporary
// files too. A filesystem in user space (FUSE: FAT, exFAT sticks) or on the network may do less
// than it says, so its copies are synced each on its own.
bool FilesystemSyncCovers(int fd) {
    constexpr long kExt4 = 0xEF53;
    constexpr long kXfs = 0x58465342;
    constexpr long kBtrfs = 0x9123683E;
    constexpr long kTmpfs = 0x01021994;
    struct statfs info {};
    if (!FilesystemSyncReportsFailures() || ::fstatfs(fd, &info) != 0) {
        return false;
    }
    const long type = static_cast<long>(info.f_type);
    return type == kExt4 || type == kXfs || type == kBtrfs || type == kTmpfs;
}

}  // namespace

std::vector<std::exception_ptr> CommitTogether(const std::vector<OutputFile*>& copies) {
    std::vector<std::exception_ptr> errors(copies.size());
    auto attempt = [&](std::size_t i, auto step) {
        try {
            step();
        } catch (...) {
            errors[i] = std::current_exception();
        }
    };
    using Kind = OutputFile::Kind;
    auto awaitsPlace = [&](std::size_t i) {
        const Kind kind = copies[i]->kind_;
        return !errors[i] && (kind == Kind::Unnamed || kind == Kind::Named);
    };
    // The bytes of every copy first. One sync per filesystem that it covers, asked through the
    // copy opened first there, so that its report takes in a failure to write any of them.
    std::map<dev_t, std::vector<std::size_t>> byFilesystem;
    std::vector<bool> synced(copies.size(), false);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        OutputFile& copy = *copies[i];
        struct stat info {};
        if (copies.size() > 1 && awaitsPlace(i) && ::fstat(copy.handle_, &info) == 0 &&
            FilesystemSyncCovers(copy.handle_)) {
            byFilesystem[info.st_dev].push_back(i);
        }
    }
    for (const auto& [device, members] : byFilesystem) {
        const std::size_t first = *std::min_element(
            members.begin(), members.end(),
            [&](std::size_t a, std::size_t b) { return copies[a]->opened_ < copies[b]->opened_; });
        const int code = SysSyncFilesystem(copies[first]->handle_) == 0 ? 0 : errno;
        for (std::size_t i : members) {
            if (code == 0) {
                synced[i] = true;
                continue;
            }
            copies[i]->Discard();
            errors[i] =
                std::make_exception_ptr(IoFailure(code, FileOperation::Sync, copies[i]->target_));
        }
    }
    for (std::size_t i = 0; i < copies.size(); ++i) {
        if (copies[i]->kind_ == Kind::InPlace) {
            attempt(i, [&] { copies[i]->Commit(); });
        } else if (awaitsPlace(i) && !synced[i]) {
            attempt(i, [&] { copies[i]->SyncForCommit(); });
        }
    }
    // Then the names, and only once they all are in place each folder, once for every copy it
    // holds.
    std::vector<std::size_t> placed;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        if (awaitsPlace(i)) {
            attempt(i, [&] { copies[i]->PutInPlace(); });
            if (!errors[i]) {
                placed.push_back(i);
            }
        }
    }
    std::map<FileIdentity, int> folderSynced;
    for (std::size_t i : placed) {
        OutputFile& copy = *copies[i];
        const std::optional<FileIdentity> folder =
            copy.folder_ >= 0 ? IdentityOfDescriptor(copy.folder_) : std::nullopt;
        if (!folder) {
            copy.FinishInPlace();
            continue;
        }
        auto [known, first] = folderSynced.emplace(*folder, 0);
        if (first) {
            known->second = SyncFolder(copy.folder_);
        }
        copy.folderSyncError_ = known->second;
        copy.ReleaseFolder();
    }
    return errors;
}

}  // namespace tolvex::platform
