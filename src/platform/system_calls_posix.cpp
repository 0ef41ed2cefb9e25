// The file layer's system calls on POSIX systems, each through the fault seam.

#include "system_calls_posix.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "fault_injection.h"

namespace tolvex::platform::posix {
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

}  // namespace

// Opening a slow file (a FIFO, a network disk) can be interrupted by a signal before anything
// happened: it is simply tried again, as reads and writes are by their callers.
int SysOpen(const char* path, int flags, mode_t mode) {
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

}  // namespace tolvex::platform::posix
