// tolvex-measure: runs a command several times and prints the median, fastest and slowest wall
// time and the largest peak resident memory, measured by the kernel (wait4) rather than
// estimated, so the benchmark script needs no timing tool that a fresh machine lacks.
//
//   tolvex-measure [--runs N] [--output FILE] -- COMMAND [ARGS...]
// prints one line: "median 0.412 min 0.398 max 0.455 peak_kb 3712".

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Sample {
    double seconds;
    long peakKilobytes;
};

// One run of `argv` with standard output going to `output` (when given); exits on failure.
Sample RunOnce(char** argv, const std::string& output) {
    auto start = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    if (child < 0) {
        std::perror("tolvex-measure: fork");
        std::exit(1);
    }
    if (child == 0) {
        if (!output.empty()) {
            int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) {
                std::perror("tolvex-measure: output");
                ::_exit(127);
            }
        }
        ::execvp(argv[0], argv);
        std::perror("tolvex-measure: exec");
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    while (::wait4(child, &status, 0, &usage) < 0) {
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "tolvex-measure: %s did not succeed\n", argv[0]);
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::string output;
    int i = 1;
    for (; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--output" && i + 1 < argc) {
            output = argv[++i];
        } else if (arg == "--") {
            ++i;
            break;
        } else {
            break;
        }
    }
    if (i >= argc) {
        std::fputs("Usage: tolvex-measure [--runs N] [--output FILE] -- COMMAND [ARGS...]\n",
                   stderr);
        return 2;
    }
    std::vector<double> times;
    long peak = 0;
    for (int run = 0; run < runs; ++run) {
        Sample sample = RunOnce(argv + i, output);
        times.push_back(sample.seconds);
        peak = std::max(peak, sample.peakKilobytes);
    }
    std::sort(times.begin(), times.end());
    std::size_t n = times.size();
    double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    std::printf("median %.3f min %.3f max %.3f peak_kb %ld\n", median, times.front(), times.back(),
                peak);
    return 0;
}
