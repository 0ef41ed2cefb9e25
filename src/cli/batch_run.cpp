#include "batch_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <map>
#include <thread>

#include "engine/output_name.h"
#include "file_repair.h"
#include "progress_display.h"

namespace tolvex::cli {
namespace {

std::string_view FileNameOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool HasCsvIgnoringCase(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return lower.find(".csv") != std::string::npos;
}

// A path's identity for comparing outputs and inputs: the absolute path with "." and ".."
// resolved and the symlinks that exist followed.
std::string Identity(const std::string& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::absolute(path).lexically_normal().string() : resolved.string();
}

std::uint64_t SizeOf(const std::string& path) {
    struct stat info {};
    if (path == kStandardStream || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return 0;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

int WorkerCount(const Options& options, std::size_t files) {
    int jobs = options.jobs;
    if (jobs <= 0) {
        jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(jobs), files));
}

}  // namespace

bool MakeOutDir(const std::string& outDir, std::string& problem) {
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error || !std::filesystem::is_directory(outDir, error)) {
        problem = "Cannot create the folder " + outDir;
        return false;
    }
    return true;
}

std::string BatchOutputPath(const std::string& input, const std::string& outDir) {
    if (input == kStandardStream) {
        return kStandardStream;
    }
    std::string_view name = FileNameOf(input);
    std::string stem = HasCsvIgnoringCase(name) ? ProposedOutputName(input) : std::string(name);
    std::string folder = outDir.empty() ? FolderOf(input) : outDir;
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder + stem + ".repaired.csv";
}

bool PlanOutputs(const Options& options, std::vector<PlannedFile>& plan, std::string& problem) {
    plan.clear();
    for (const std::string& input : options.inputs) {
        std::string output =
            options.output.empty() ? BatchOutputPath(input, options.outDir) : options.output;
        plan.push_back({input, output});
    }
    std::map<std::string, const PlannedFile*> outputs;
    for (const PlannedFile& file : plan) {
        std::string key = file.output == kStandardStream ? kStandardStream : Identity(file.output);
        auto [it, added] = outputs.emplace(key, &file);
        if (!added) {
            problem = file.output == kStandardStream
                          ? std::string("standard input is given more than once")
                          : it->second->input + " and " + file.input +
                                " would both be written to " + file.output;
            return false;
        }
    }
    // Another input's copy must not replace an input that is still to be read; a file's own
    // input is refused later, by CreateRepairedFile, like in the single form. Inputs are
    // indexed by path and by device and inode (hard links), for thousands of files.
    std::map<std::string, const PlannedFile*> inputPaths;
    std::map<std::pair<dev_t, ino_t>, const PlannedFile*> inputFiles;
    for (const PlannedFile& file : plan) {
        if (file.input == kStandardStream) {
            continue;
        }
        inputPaths.emplace(Identity(file.input), &file);
        struct stat info {};
        if (::stat(file.input.c_str(), &info) == 0) {
            inputFiles.emplace(std::make_pair(info.st_dev, info.st_ino), &file);
        }
    }
    for (const PlannedFile& file : plan) {
        if (file.output == kStandardStream) {
            continue;
        }
        const PlannedFile* other = nullptr;
        auto byPath = inputPaths.find(Identity(file.output));
        if (byPath != inputPaths.end()) {
            other = byPath->second;
        }
        struct stat info {};
        if (other == nullptr && ::stat(file.output.c_str(), &info) == 0) {
            auto byFile = inputFiles.find(std::make_pair(info.st_dev, info.st_ino));
            if (byFile != inputFiles.end()) {
                other = byFile->second;
            }
        }
        if (other != nullptr && other != &file) {
            problem = file.input + " would be written to " + file.output + ", which is an input";
            return false;
        }
    }
    return true;
}

std::string DisplayName(const std::string& path, bool input) {
    if (path != kStandardStream) {
        return path;
    }
    return input ? "standard input" : "standard output";
}

int RunRepairs(const Options& options, const std::vector<PlannedFile>& plan) {
    const bool batch = options.output.empty();
    const bool toStandardOutput =
        std::any_of(plan.begin(), plan.end(),
                    [](const PlannedFile& file) { return file.output == kStandardStream; });
    // A repaired copy on standard output is followed by nothing else there: its success goes
    // unsaid, and refusals and failures go to standard error as always.
    std::FILE* resultStream = stdout;
    std::uint64_t totalBytes = 0;
    for (const PlannedFile& file : plan) {
        totalBytes += SizeOf(file.input);
    }
    ProgressDisplay display(!options.quiet && ::isatty(STDERR_FILENO) == 1, totalBytes);

    std::deque<FileProgress> progress(plan.size());
    std::atomic<std::size_t> next{0};
    std::atomic<int> repaired{0};
    std::atomic<int> refused{0};
    std::atomic<int> failed{0};
    std::atomic<bool> existedOnly{true};
    auto work = [&] {
        for (std::size_t i = next++; i < plan.size(); i = next++) {
            const PlannedFile& file = plan[i];
            display.FileStarted(std::string(FileNameOf(file.input)), &progress[i]);
            FileResult result = RepairOneFile(file.input, file.output, options.force, progress[i]);
            display.FileFinished(&progress[i]);
            switch (result.outcome) {
                case FileOutcome::Repaired:
                    ++repaired;
                    if (options.quiet || toStandardOutput) {
                        break;
                    }
                    display.PrintLine(resultStream,
                                      batch ? "repaired " + DisplayName(file.input, true) + " -> " +
                                                  DisplayName(file.output, false)
                                            : "Repaired copy written to " + file.output);
                    break;
                case FileOutcome::Refused:
                    ++refused;
                    existedOnly = existedOnly && result.outputExists;
                    display.PrintLine(stderr, batch ? "refused " + DisplayName(file.input, true) +
                                                          ": " + result.message
                                                    : result.message);
                    break;
                case FileOutcome::Failed:
                    ++failed;
                    display.PrintLine(stderr, batch ? "failed " + DisplayName(file.input, true) +
                                                          ": " + result.message
                                                    : result.message);
                    break;
            }
        }
    };
    std::vector<std::thread> workers;
    int count = WorkerCount(options, plan.size());
    for (int i = 1; i < count; ++i) {
        workers.emplace_back(work);
    }
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }
    display.Stop();

    if (batch && !options.quiet && !toStandardOutput) {
        std::fprintf(resultStream, "%d repaired, %d refused, %d failed\n", repaired.load(),
                     refused.load(), failed.load());
    }
    if (failed > 0) {
        return kFailed;
    }
    if (refused > 0) {
        // The single form has always treated an output it must keep as an error.
        return !batch && existedOnly ? kFailed : kRefused;
    }
    return kCompleted;
}

}  // namespace tolvex::cli
