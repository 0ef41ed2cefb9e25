#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <system_error>
#include <utility>

#include "temporary_cleanup.h"

namespace tolvex::platform {
namespace {

// A signal handler may do next to nothing: it only writes the signal's number to a pipe. A
// thread of the registry's own reads it there and does the rest as ordinary code, under the
// registry's lock. So the files are removed however many threads create and rename them at
// the moment, and there is no limit on how many are registered.
std::mutex registryLock;
std::shared_mutex writingLock;  // shared by each write to a registered file
struct Registered {
    std::string path;
    int descriptor = -1;
};
std::map<int, Registered> registered;
int nextSlot = 0;
int signalPipe[2] = {-1, -1};

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<bool> stopping{false};
// What the program asked to do before it ends by a signal (OnTermination), if anything.
std::atomic<void (*)(int)> lastWords{nullptr};
// A signal came that ends the program.
std::atomic<bool> terminating{false};
// Whether this thread holds the registry or is writing a registered file: a thread that does
// must let go before it waits for the end, or the removal would wait for it forever.
thread_local int holding = 0;
// The thread that watches for signals runs the last words, which take holds of their own: it
// never stops to wait for the end, which it brings about itself.
thread_local bool watcher = false;

// A thread that has seen the signal goes no further: it waits, doing nothing, until the
// program ends, so that no copy is begun or put in place, and the program does not end of
// itself, while the temporary files are being removed.
[[noreturn]] void WaitForTheEnd() {
    for (;;) {
        ::pause();
    }
}

extern "C" void PassSignalOn(int signal) {
    const int saved = errno;
    terminating.store(true);
    const char number = static_cast<char>(signal);
    // Last words run while the threads go on: they stop once the removal begins.
    const bool goOn = lastWords.load() != nullptr;
    if (!goOn) {
        stopping.store(true);
    }
    // A full pipe already holds a signal that the thread will act on.
    [[maybe_unused]] ssize_t ignored = ::write(signalPipe[1], &number, 1);
    if (!goOn && holding == 0) {
        WaitForTheEnd();
    }
    errno = saved;  // its hold ends soon, and then it waits
}

// Takes the registry for good: no file is created, put in place or registered after this.
// Removes every registered file, then ends the program by the signal's own default action, so
// that the parent sees it killed by that signal.
[[noreturn]] void RemoveTemporariesAndDie(int signal) {
    stopping.store(true);
    registryLock.lock();
    writingLock.lock();
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (const auto& [slot, file] : registered) {
        // Closed in effect, without freeing its number for anything else to take.
        if (file.descriptor >= 0 && nowhere >= 0) {
            ::dup2(nowhere, file.descriptor);
        }
        ::unlink(file.path.c_str());
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // only if the signal did not end the program
}

extern "C" void* WatchSignals(void*) {
    watcher = true;
    // This thread takes none of the signals itself, so that its read is never interrupted.
    sigset_t all;
    ::sigemptyset(&all);
    for (int signal : kSignals) {
        ::sigaddset(&all, signal);
    }
    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
    for (;;) {
        char number = 0;
        const ssize_t got = ::read(signalPipe[0], &number, 1);
        if (got == 1) {
            if (void (*last)(int) = lastWords.exchange(nullptr)) {
                last(number);
            }
            RemoveTemporariesAndDie(number);
        }
        if (got == 0 || (got < 0 && errno != EINTR)) {
            return nullptr;
        }
    }
}

// The pipe, the thread (with a small stack: it holds next to nothing) and the handlers.
// Throws std::system_error when the thread cannot be started, before any handler is installed.
void StartWatching() {
    // A child made by fork has no thread of its parent's: it gets its own pipe and thread.
    for (int& end : signalPipe) {
        if (end >= 0) {
            ::close(std::exchange(end, -1));
        }
    }
    if (::pipe2(signalPipe, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "no pipe for signals");
    }
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setstacksize(&attributes, 64 * 1024);
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int started = ::pthread_create(&thread, &attributes, WatchSignals, nullptr);
    ::pthread_attr_destroy(&attributes);
    if (started != 0) {
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        throw std::system_error(started, std::generic_category(), "cannot start a thread");
    }
    for (int signal : kSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
            (current.sa_flags & SA_SIGINFO) != 0) {
            continue;
        }
        struct sigaction handler {};
        handler.sa_handler = PassSignalOn;
        handler.sa_flags = SA_RESTART;
        ::sigemptyset(&handler.sa_mask);
        ::sigaction(signal, &handler, nullptr);
    }
}

// Watching starts with the first hold, before any file is created, or with the last words: a
// program that never makes a named temporary file, nor asks for last words, keeps its signals
// as they were.
void WatchOnce() {
    static std::mutex starting;
    static pid_t watchingFor = 0;
    std::lock_guard guard(starting);
    if (watchingFor != ::getpid()) {
        StartWatching();
        watchingFor = ::getpid();
    }
}

}  // namespace

void OnTermination(void (*last)(int signal)) {
    lastWords.store(last);
    WatchOnce();
}

void AwaitTermination() {
    if (terminating.load() && !watcher) {
        WaitForTheEnd();
    }
}

TemporaryHold::TemporaryHold() {
    WatchOnce();
    if (stopping.load() && !watcher) {
        WaitForTheEnd();
    }
    registryLock.lock();
    ++holding;
}

TemporaryHold::~TemporaryHold() {
    --holding;
    registryLock.unlock();
    if (stopping.load() && !watcher) {
        WaitForTheEnd();
    }
}

int TemporaryHold::Register(const std::string& path) {
    registered.emplace(nextSlot, Registered{path, -1});
    return nextSlot++;
}

void TemporaryHold::Attach(int slot, int descriptor) noexcept {
    if (auto it = registered.find(slot); it != registered.end()) {
        it->second.descriptor = descriptor;
    }
}

TemporaryWrite::TemporaryWrite() {
    if (stopping.load() && !watcher) {
        WaitForTheEnd();
    }
    writingLock.lock_shared();
    ++holding;
}

TemporaryWrite::~TemporaryWrite() {
    --holding;
    writingLock.unlock_shared();
    if (stopping.load() && !watcher) {
        WaitForTheEnd();
    }
}

void TemporaryHold::Unregister(int slot) noexcept {
    registered.erase(slot);
}

}  // namespace tolvex::platform
