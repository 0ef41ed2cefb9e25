/*
 * Starts a program with fork and execv under the streams, folder, limits and environment of its
 * setup, and collects how it ended. Captured streams go to temporary files, not pipes, so a
 * program that writes a lot never blocks on a reader; Wait reads and removes them. The waited flag
 * records that the child was reaped, after which the destructor leaves its process id alone.
 */
#include "program_run.h"

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "temp_dir.h"

namespace tolvex::testing {
namespace {

// In the child: makes `fd` the file at `path`, or closes it.
bool Redirect(int fd, const std::string& path, int flags) {
    if (path == ProgramSetup::kClosed) {
        ::close(fd);
        return true;
    }
    int opened = ::open(path.c_str(), flags, 0644);
    if (opened < 0) {
        return false;
    }
    // open takes the lowest free descriptor. With standard input closed, the output file opens as
    // 0, is copied to 1, and closing 0 leaves input closed as asked; a file that already opened as
    // fd must stay open.
    if (opened != fd) {
        if (::dup2(opened, fd) < 0) {
            return false;
        }
        ::close(opened);
    }
    return true;
}

}  // namespace

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const ProgramSetup& setup) {
    captureOut_ = setup.output.empty();
    captureErr_ = setup.error.empty();
    static int started = 0;
    const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(++started);
    const auto temp = std::filesystem::temp_directory_path();
    out_ = captureOut_ ? (temp / ("tolvex-out-" + tag)).string() : setup.output;
    err_ = captureErr_ ? (temp / ("tolvex-err-" + tag)).string() : setup.error;
    // A forked child's peak resident size (ru_maxrss) counts from its parent's resident size
    // at the fork: heap the test freed but still holds (large strings of an earlier test) is
    // given back first, so that the peak is the program's own.
    ::malloc_trim(0);
    pid_ = ::fork();
    if (pid_ != 0) {
        return;
    }
    // Only the child gets here. Streams are opened before the change of folder, so their relative
    // paths start from the test's folder, while a relative program path starts from the new one.
    // Failures use _exit, which skips the exit handlers and buffers inherited from the test.
    const int write = O_WRONLY | O_CREAT | O_TRUNC;
    if (!Redirect(STDIN_FILENO, setup.input, O_RDONLY) || !Redirect(STDOUT_FILENO, out_, write) ||
        !Redirect(STDERR_FILENO, err_, write)) {
        ::_exit(126);
    }
    if (!setup.folder.empty() && ::chdir(setup.folder.c_str()) != 0) {
        ::_exit(126);
    }
    for (const auto& [resource, value] :
         {std::pair{RLIMIT_DATA, setup.dataLimit}, std::pair{RLIMIT_AS, setup.addressSpaceLimit},
          std::pair{RLIMIT_FSIZE, setup.fileSizeLimit}}) {
        const rlimit limit{value, value};
        if (value != 0 && ::setrlimit(resource, &limit) != 0) {
            ::_exit(126);
        }
    }
    for (const auto& [name, value] : setup.environment) {
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    std::string name = program;
    argv.push_back(name.data());
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

RunningProgram::~RunningProgram() {
    // The pid must be positive, since kill with -1 would signal every process it may.
    if (!waited_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        Wait();
    }
}

bool RunningProgram::WaitUntilStopped() {
    int raw = 0;
    // WUNTRACED reports a stop as well as an end. A stop does not reap the child, so Wait can
    // still collect it later.
    if (::waitpid(pid_, &raw, WUNTRACED) != pid_) {
        return false;
    }
    if (WIFSTOPPED(raw)) {
        return true;
    }
    waited_ = true;  // it ended instead; nothing is left to wait for
    return false;
}

void RunningProgram::Signal(int signal) {
    ::kill(pid_, signal);
}

ProgramRun RunningProgram::Wait() {
    ProgramRun run;
    int raw = 0;
    rusage usage{};
    if (!waited_ && ::wait4(pid_, &raw, 0, &usage) == pid_) {
        // A program that exits with 3 gives status 3 and signal 0; one ended by SIGKILL gives
        // status -1 and signal 9.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
        run.peakKilobytes = usage.ru_maxrss;
    }
    waited_ = true;
    std::error_code ignored;
    if (captureOut_) {
        // The file is missing when the child failed before it could open it.
        run.out = std::filesystem::exists(out_) ? ReadBytes(out_) : "";
        std::filesystem::remove(out_, ignored);
    }
    if (captureErr_) {
        run.err = std::filesystem::exists(err_) ? ReadBytes(err_) : "";
        std::filesystem::remove(err_, ignored);
    }
    return run;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const ProgramSetup& setup) {
    RunningProgram running(program, args, setup);
    return running.Wait();
}

}  // namespace tolvex::testing
