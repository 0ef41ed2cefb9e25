/*
 * Puts /dev/null on the standard descriptors found closed, remembers which they were, and answers
 * questions about standard output and error. WasClosedAtStart reads what GuardStandardStreams
 * recorded, so it says false for each stream until that has run.
 */
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "standard_streams.h"

namespace tolvex::platform {
namespace {

// Indexed by descriptor when written and by StandardStream when read: both number input, output
// and error 0, 1 and 2.
bool closedAtStart[3] = {false, false, false};

}  // namespace

bool WasClosedAtStart(StandardStream stream) {
    return closedAtStart[static_cast<int>(stream)];
}

void GuardStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            closedAtStart[fd] = true;
            // The lowest free number is taken, which is this one: the ones below are open.
            int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != fd) {
                ::dup2(opened, fd);
                ::close(opened);
            }
        }
    }
}

bool IsStandardOutput(const std::string& path) {
    struct stat named {};
    struct stat output {};
    // Device and inode together identify a file. stat follows symbolic links, so a link to the
    // output file matches too.
    return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 &&
           named.st_dev == output.st_dev && named.st_ino == output.st_ino;
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

std::optional<int> StandardErrorColumns() {
    winsize size{};
    // A terminal whose size was never set can report 0 columns, which counts as unknown.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        return std::nullopt;
    }
    return size.ws_col;
}

}  // namespace tolvex::platform
