// Preloaded into the real tolvex-repair by the data-safety tests (LD_PRELOAD), to make its
// real system calls fail or stop at a chosen moment. Set through the environment:
//   TOLVEX_TEST_STOP_BEFORE=CALL  stops the process (SIGSTOP) just before its first CALL, so
//                                 that the test can kill it at exactly that moment;
//                                 CALL:N stops it before the N-th instead
//   TOLVEX_TEST_FAIL=CALL:N:ERRNO the N-th CALL (counting from 1) and every later one fails
//                                 with ERRNO, as on a disk that has filled up
//   TOLVEX_TEST_NO_TMPFILE=1      unnamed temporary files are refused, as on a filesystem
//                                 without them
//   TOLVEX_TEST_SLOW=CALL:MS      every CALL waits MS milliseconds first, so that a batch of
//                                 small files lasts long enough to be stopped in the middle
// CALL is one of write, fsync, syncfs, linkat, rename, renameat2, or open-folder (an open of a
// folder, as the program opens the folder a copy goes to). Writes to the standard streams are never
// counted or failed: they carry the program's messages.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Plan {
    std::string stopBefore;
    int stopAt = 1;
    std::string slowCall;
    int slowMilliseconds = 0;
    std::string failCall;
    int failFrom = 0;
    int failErrno = 0;
    bool noTemporaryFiles = false;
};

const Plan& ThePlan() {
    static const Plan plan = [] {
        Plan p;
        if (const char* stop = std::getenv("TOLVEX_TEST_STOP_BEFORE")) {
            char call[32] = {};
            if (std::sscanf(stop, "%31[^:]:%d", call, &p.stopAt) >= 1) {
                p.stopBefore = call;
            }
        }
        if (const char* fail = std::getenv("TOLVEX_TEST_FAIL")) {
            char call[32] = {};
            if (std::sscanf(fail, "%31[^:]:%d:%d", call, &p.failFrom, &p.failErrno) == 3) {
                p.failCall = call;
            }
        }
        if (const char* slow = std::getenv("TOLVEX_TEST_SLOW")) {
            char call[32] = {};
            if (std::sscanf(slow, "%31[^:]:%d", call, &p.slowMilliseconds) == 2) {
                p.slowCall = call;
            }
        }
        p.noTemporaryFiles = std::getenv("TOLVEX_TEST_NO_TMPFILE") != nullptr;
        return p;
    }();
    return plan;
}

std::atomic<int> counts[7];
std::atomic<int> seen[7];
std::atomic<bool> stopped{false};

// Whether this call fails; stops the process first when asked to.
bool Intercept(const char* call, int index) {
    const Plan& plan = ThePlan();
    if (plan.slowCall == call) {
        ::usleep(static_cast<useconds_t>(plan.slowMilliseconds) * 1000);
    }
    if (plan.stopBefore == call && ++seen[index] >= plan.stopAt && !stopped.exchange(true)) {
        ::raise(SIGSTOP);
    }
    if (plan.failCall == call && ++counts[index] >= plan.failFrom) {
        errno = plan.failErrno;
        return true;
    }
    return false;
}

template <typename Function>
Function Real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// The mode argument that open takes only when it creates a file.
mode_t ModeOf(int flags, va_list args) {
    const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return creates ? va_arg(args, mode_t) : 0;
}

int OpenWith(const char* name, const char* path, int flags, mode_t mode) {
    using Open = int (*)(const char*, int, ...);
    static const Open real = Real<Open>(name);
    if (ThePlan().noTemporaryFiles && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if ((flags & O_TMPFILE) != O_TMPFILE && (flags & O_DIRECTORY) != 0 &&
        Intercept("open-folder", 5)) {
        return -1;
    }
    return real(path, flags, mode);
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static const Write real = Real<Write>("write");
    if (fd > STDERR_FILENO && Intercept("write", 0)) {
        return -1;
    }
    return real(fd, data, size);
}

int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync real = Real<Fsync>("fsync");
    return Intercept("fsync", 1) ? -1 : real(fd);
}

int syncfs(int fd) {
    using Syncfs = int (*)(int);
    static const Syncfs real = Real<Syncfs>("syncfs");
    return Intercept("syncfs", 6) ? -1 : real(fd);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    using Linkat = int (*)(int, const char*, int, const char*, int);
    static const Linkat real = Real<Linkat>("linkat");
    return Intercept("linkat", 2) ? -1 : real(fromDir, from, toDir, to, flags);
}

int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const Rename real = Real<Rename>("rename");
    return Intercept("rename", 3) ? -1 : real(from, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    using Renameat2 = int (*)(int, const char*, int, const char*, unsigned);
    static const Renameat2 real = Real<Renameat2>("renameat2");
    return Intercept("renameat2", 4) ? -1 : real(fromDir, from, toDir, to, flags);
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenWith("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenWith("open64", path, flags, mode);
}

}  // extern "C"
