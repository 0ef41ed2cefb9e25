#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "fault_injection.h"
#include "files.h"
#include "temporary_cleanup.h"

namespace tolvex::platform {
namespace {

// The system calls a test may make fail, each through the fault seam first.
int SysOpen(const char* path, int flags, mode_t mode = 0) {
    if (std::optional<InjectedFault> fault = FaultBefore(SystemCall::Open); fault && fault->error) {
        errno = fault->error;
        return -1;
    }
    return ::open(path, flags, mode);
}

std::size_t InjectedCount(const InjectedFault& fault, std::size_t size) {
    return std::min(size, std::max<std::size_t>(fault.shortCount, 1));
}

ssize_t SysRead(int fd, char* buffer, std::size_t size) {
    if (std::optional<InjectedFault> fault = FaultBefore(SystemCall::Read)) {
        if (fault->error != 0) {
            errno = fault->error;
            return -1;
        }
        size = InjectedCount(*fault, size);
    }
    return ::read(fd, buffer, size);
}

ssize_t SysReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
    if (std::optional<InjectedFault> fault = FaultBefore(SystemCall::Read)) {
        if (fault->error != 0) {
            errno = fault->error;
            return -1;
        }
        size = InjectedCount(*fault, size);
    }
    return ::pread(fd, buffer, size, static_cast<off_t>(offset));
}

ssize_t SysWrite(int fd, const char* data, std::size_t size) {
    if (std::optional<InjectedFault> fault = FaultBefore(SystemCall::Write)) {
        if (fault->error != 0) {
            errno = fault->error;
            return -1;
        }
        size = InjectedCount(*fault, size);
    }
    return ::write(fd, data, size);
}

int SysSync(int fd) {
    if (std::optional<InjectedFault> fault = FaultBefore(SystemCall::Sync); fault && fault->error) {
        errno = fault->error;
        return -1;
    }
    return ::fsync(fd);
}

// Linux releases the descriptor even when close reports an error, and so does an injected
// failure: a failed close never leaves a descriptor open.
int SysClose(int fd) {
    std::optional<InjectedFault> fault = FaultBefore(SystemCall::Close);
    int result = ::close(fd);
    if (fault && fault->error != 0) {
        errno = fault->error;
        return -1;
    }
    return result;
}

bool InjectedRenameFault() {
    std::optional<InjectedFault> fault = FaultBefore(SystemCall::Rename);
    if (fault && fault->error != 0) {
        errno = fault->error;
        return true;
    }
    return false;
}

int SysRename(const std::string& from, const std::string& to) {
    return InjectedRenameFault() ? -1 : ::rename(from.c_str(), to.c_str());
}

int SysLink(const std::string& from, const std::string& to, int flags) {
    return InjectedRenameFault() ? -1
                                 : ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
}

int SysRenameNoReplace(const std::string& from, const std::string& to) {
    return InjectedRenameFault()
               ? -1
               : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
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

std::string FolderOf(const std::string& path) {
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

// A name no other run picks: the process, a counter and the clock. O_EXCL and link's EEXIST
// catch the unlikely clash, and the caller then tries the next name.
std::string HiddenName(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u.%lx.tmp", static_cast<long>(::getpid()),
                  counter.fetch_add(1), static_cast<unsigned long>(now.tv_nsec));
    return FolderOf(target) + "/." + NameOf(target) + suffix;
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

// The folder's entry for the new name reaches the disk too, not only the file's bytes.
void SyncFolder(const std::string& folder) {
    int fd = SysOpen(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throw IoFailure(errno, FileOperation::Sync, folder);
    }
    int code = SysSync(fd) == 0 ? 0 : errno;
    SysClose(fd);
    // Some filesystems cannot sync a folder at all; their entries are as safe as they get.
    if (code != 0 && code != EINVAL && code != EROFS) {
        throw IoFailure(code, FileOperation::Sync, folder);
    }
}

// Opens the temporary file that becomes the copy: unnamed where the filesystem offers that,
// else hidden and registered for removal on a signal. Returns the descriptor, or -1 with errno.
int OpenTemporary(const std::string& target, mode_t mode, std::string& named, int& slot) {
    int fd = SysOpen(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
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
        // Registered before it exists, so that no moment is left in which a signal could
        // leave it behind.
        slot = RegisterTemporary(named);
        fd = SysOpen(named.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            return fd;
        }
        int code = errno;
        UnregisterTemporary(slot);
        slot = -1;
        named.clear();
        if (code != EEXIST) {
            errno = code;
            return -1;
        }
    }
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
        current = target.front() == '/' ? target : FolderOf(current) + "/" + target;
    }
    return current;
}

EntryKey KeyOfEntry(const std::string& path) {
    const std::string target = FollowLinks(path);
    EntryKey key;
    key.name = NameOf(target);
    key.folder = IdentityOf(FolderOf(target));
    if (!key.folder) {
        std::error_code ignored;
        std::string folder =
            std::filesystem::weakly_canonical(std::filesystem::absolute(FolderOf(target)), ignored)
                .lexically_normal()
                .string();
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        key.folderPath = folder;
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

OutputFile OutputFile::Create(const std::string& path, ExistingFile existing,
                              const InputFile* dataFile) {
    const std::string target = FollowLinks(path);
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
        if (existing == ExistingFile::Keep) {
            throw CannotCreate(path, CreateProblem::Exists, EEXIST);
        }
        if (!S_ISREG(info.st_mode)) {
            // A device or a pipe cannot be replaced: it is written in place.
            int fd = SysOpen(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (fd < 0) {
                throw CannotCreate(path, ProblemOf(errno), errno);
            }
            return OutputFile(Kind::InPlace, fd, true, target);
        }
        // A file the user may not write is not replaced behind their back either.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            throw CannotCreate(path, CreateProblem::PermissionDenied, errno);
        }
        mode = info.st_mode & 07777;
    }
    std::string named;
    int slot = -1;
    int fd = OpenTemporary(target, mode, named, slot);
    if (fd < 0) {
        throw CannotCreate(path, ProblemOf(errno), errno);
    }
    OutputFile file(named.empty() ? Kind::Unnamed : Kind::Named, fd, true, target);
    file.temporary_ = std::move(named);
    file.cleanupSlot_ = slot;
    file.replace_ = existing == ExistingFile::Replace;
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
            CommitUnnamed();
            return;
        case Kind::Named:
            CommitNamed();
            return;
    }
}

// The bytes reach the disk before the name does: a crash after the rename must not find a
// name for a file whose bytes were lost.
void OutputFile::CommitUnnamed() {
    if (SysSync(handle_) != 0) {
        int code = errno;
        Discard();
        throw IoFailure(code, FileOperation::Sync, target_);
    }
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
        // and is renamed over the old file, which replaces it in one step.
        std::string hidden;
        int slot = -1;
        for (;;) {
            hidden = HiddenName(target_);
            slot = RegisterTemporary(hidden);
            if (SysLink(source, hidden, AT_SYMLINK_FOLLOW) == 0) {
                break;
            }
            int code = errno;
            UnregisterTemporary(slot);
            if (code != EEXIST) {
                Discard();
                throw IoFailure(code, FileOperation::Replace, target_);
            }
        }
        if (SysRename(hidden, target_) != 0) {
            int code = errno;
            ::unlink(hidden.c_str());
            UnregisterTemporary(slot);
            Discard();
            throw IoFailure(code, FileOperation::Replace, target_);
        }
        UnregisterTemporary(slot);
    }
    // Named and synced: the copy is complete whatever happens to the descriptor now.
    kind_ = Kind::Closed;
    CloseQuietly();
    SyncFolder(FolderOf(target_));
}

void OutputFile::CommitNamed() {
    if (SysSync(handle_) != 0) {
        int code = errno;
        Discard();
        throw IoFailure(code, FileOperation::Sync, target_);
    }
    kind_ = Kind::Closed;
    if (SysClose(handle_) != 0) {
        int code = errno;
        ::unlink(temporary_.c_str());
        UnregisterTemporary(std::exchange(cleanupSlot_, -1));
        throw IoFailure(code, FileOperation::Close, target_);
    }
    int result =
        replace_ ? SysRename(temporary_, target_) : SysRenameNoReplace(temporary_, target_);
    if (result != 0 && !replace_ && (errno == EINVAL || errno == ENOSYS)) {
        // No renaming without replacing here: a hard link never replaces either.
        result = SysLink(temporary_, target_, 0);
        if (result == 0) {
            ::unlink(temporary_.c_str());
        }
    }
    int code = result == 0 ? 0 : errno;
    if (code != 0) {
        ::unlink(temporary_.c_str());
    }
    UnregisterTemporary(std::exchange(cleanupSlot_, -1));
    if (code == EEXIST) {
        throw CannotCreate(target_, CreateProblem::Exists, code);
    }
    if (code != 0) {
        throw IoFailure(code, FileOperation::Replace, target_);
    }
    SyncFolder(FolderOf(target_));
}

void OutputFile::Discard() noexcept {
    switch (std::exchange(kind_, Kind::Closed)) {
        case Kind::Closed:
            return;
        case Kind::InPlace:
        case Kind::Unnamed:
            CloseQuietly();
            return;
        case Kind::Named:
            CloseQuietly();
            ::unlink(temporary_.c_str());
            UnregisterTemporary(std::exchange(cleanupSlot_, -1));
            return;
    }
}

}  // namespace tolvex::platform
