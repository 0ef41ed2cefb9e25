#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "files.h"

// The system calls of the file layer on POSIX systems. Each has one shape: the fault seam has
// its say first (an injected error fails the call as the system would, with errno set; an
// injected short count shrinks the bytes asked for), then the real call is made. Each returns
// what the system call returns, with errno set on failure.
namespace tolvex::platform::posix {

// An open interrupted by a signal is tried again.
int SysOpen(const char* path, int flags, mode_t mode = 0);
ssize_t SysRead(int fd, char* buffer, std::size_t size);
ssize_t SysReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset);
ssize_t SysWrite(int fd, const char* data, std::size_t size);
int SysSync(int fd);
// Syncs the whole filesystem that holds `fd`.
int SysSyncFilesystem(int fd);
// The descriptor is released whether or not the close fails.
int SysClose(int fd);
int SysRename(const std::string& from, const std::string& to);
int SysLink(const std::string& from, const std::string& to, int flags);
int SysRenameNoReplace(const std::string& from, const std::string& to);

// A file as its device and inode number know it.
FileIdentity IdentityOfStat(const struct stat& info);
std::optional<FileIdentity> IdentityOfDescriptor(int fd);

}  // namespace tolvex::platform::posix
