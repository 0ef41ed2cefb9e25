#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tolvex {

CannotCreate::CannotCreate(const std::string& path, int code)
    : std::runtime_error("Cannot create " + path), code_(code) {}

namespace {

// One file, whatever the names it was reached through.
bool SameIdentity(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsSamePathAs(const std::string& path, int descriptor) {
    struct stat a {};
    struct stat b {};
    return ::stat(path.c_str(), &a) == 0 && ::fstat(descriptor, &b) == 0 && SameIdentity(a, b);
}

}  // namespace

bool IsSameFile(int first, int second) {
    struct stat a {};
    struct stat b {};
    return ::fstat(first, &a) == 0 && ::fstat(second, &b) == 0 && SameIdentity(a, b);
}

TextWriter CreateRepairedFile(const std::string& path, const TextReader& source,
                              ExistingOutput existing) {
    // Opened without O_TRUNC: the identity check must come before anything is emptied.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    if (existing == ExistingOutput::Keep) {
        flags |= O_EXCL;
    }
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        int code = errno;
        // An existing file that is the data file itself is refused as such, whether or not
        // existing files may be replaced, so that the message names the real problem.
        if (code == EEXIST && source.IsOpen() && IsSamePathAs(path, source.Descriptor())) {
            code = EBUSY;
        }
        throw CannotCreate(path, code);
    }
    if (source.IsOpen() && IsSameFile(fd, source.Descriptor())) {
        ::close(fd);
        throw CannotCreate(path, EBUSY);
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
        int code = errno;
        ::close(fd);
        throw CannotCreate(path, code);
    }
    return TextWriter(fd, true);
}

}  // namespace tolvex
