#include "batch_run.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/damage.h"
#include "engine/errors.h"
#include "engine/output_name.h"
#include "engine/pieces_in_order.h"
#include "file_repair.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/standard_streams.h"
#include "progress_display.h"
#include "repair_report.h"

namespace tolvex::cli {
namespace {

std::uint64_t SizeOf(const std::string& path) {
    return path == kStandardStream ? 0 : platform::SizeOfFile(path).value_or(0);
}

int WorkerCount(const Options& options, std::size_t files) {
    const int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(ProcessorCores());
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(jobs), files));
}

}  // namespace

bool MakeOutDir(const std::string& outDir, std::string& problem) {
    std::error_code error;
    const std::filesystem::path folder = platform::NativePath(outDir);
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        problem = "Cannot create the folder " + outDir;
        return false;
    }
    return true;
}

std::string BatchOutputPath(const std::string& input, const std::string& outDir) {
    if (input == kStandardStream) {
        return kStandardStream;
    }
    std::string folder = outDir.empty() ? FolderOf(input) : outDir;
    if (!folder.empty() && !platform::IsSeparator(folder.back())) {
        folder += '/';
    }
    return folder + RepairedCopyName(input);
}

bool PlanOutputs(const Options& options, std::vector<PlannedFile>& plan, std::string& problem) {
    plan.clear();
    for (const std::string& input : options.inputs) {
        std::string output =
            options.output.empty() ? BatchOutputPath(input, options.outDir) : options.output;
        plan.push_back({input, output});
    }
    // Outputs are compared by where they land (the folder's identity and the name in it), so
    // that no spelling (./, ../dir/, an absolute path, a symbolic link) hides a collision.
    std::map<platform::EntryKey, const PlannedFile*> outputs;
    bool standardOutput = false;
    for (const PlannedFile& file : plan) {
        if (file.output == kStandardStream) {
            if (std::exchange(standardOutput, true)) {
                problem = "standard input is given more than once";
                return false;
            }
            continue;
        }
        auto [it, added] = outputs.emplace(platform::KeyOfEntry(file.output), &file);
        if (!added) {
            problem = it->second->input + " and " + file.input + " would both be written to " +
                      file.output;
            return false;
        }
    }
    // Another input's copy must not replace an input that is still to be read; a file's own
    // input is refused later, by the repair session, as in the single form. Inputs are known
    // by the file they are (hard links too) and by the entry that names them.
    std::map<platform::FileIdentity, const PlannedFile*> inputFiles;
    std::map<platform::EntryKey, const PlannedFile*> inputEntries;
    for (const PlannedFile& file : plan) {
        if (file.input == kStandardStream) {
            continue;
        }
        if (std::optional<platform::FileIdentity> identity = platform::IdentityOf(file.input)) {
            inputFiles.emplace(*identity, &file);
        }
        inputEntries.emplace(platform::KeyOfEntry(file.input), &file);
    }
    for (const PlannedFile& file : plan) {
        if (file.output == kStandardStream) {
            continue;
        }
        const PlannedFile* other = nullptr;
        if (auto entry = inputEntries.find(platform::KeyOfEntry(file.output));
            entry != inputEntries.end()) {
            other = entry->second;
        } else if (std::optional<platform::FileIdentity> identity =
                       platform::IdentityOf(file.output)) {
            if (auto input = inputFiles.find(*identity); input != inputFiles.end()) {
                other = input->second;
            }
        }
        if (other != nullptr && other != &file) {
            problem = file.input + " would be written to " + file.output + ", which is an input";
            return false;
        }
    }
    // The report is a file of its own: never a copy, never an input, never any file but an
    // earlier report.
    if (!options.report.empty()) {
        if (problem = ReportProblem(options.report, options.force); !problem.empty()) {
            return false;
        }
        const platform::EntryKey key = platform::KeyOfEntry(options.report);
        const std::optional<platform::FileIdentity> identity = platform::IdentityOf(options.report);
        const PlannedFile* other = nullptr;
        if (auto output = outputs.find(key); output != outputs.end()) {
            other = output->second;
        } else if (auto entry = inputEntries.find(key); entry != inputEntries.end()) {
            other = entry->second;
        } else if (identity && inputFiles.count(*identity) > 0) {
            other = inputFiles.at(*identity);
        }
        if (other != nullptr) {
            problem = "the report " + options.report + " would be written over " + other->input +
                      " or its copy";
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

namespace {

// The line that says how one file's repair ended, and the stream it goes to; empty when
// nothing is said (a success under --quiet, or a copy on standard output, which nothing else
// may follow there).
struct ResultLine {
    std::FILE* stream = stdout;
    std::string text;
};

// One shape for one file and for many: "repaired IN -> OUT", "refused IN: reason", "failed IN
// at line N: message".
ResultLine ResultLineOf(const Options& options, const PlannedFile& file, const FileResult& result,
                        bool toStandardOutput) {
    const std::string input = DisplayName(file.input, true);
    switch (result.outcome) {
        case FileOutcome::Repaired:
            if (options.quiet || toStandardOutput) {
                return {};
            }
            return {stdout, "repaired " + input + " -> " + DisplayName(file.output, false)};
        case FileOutcome::Refused:
            return {stderr, "refused " + input + ": " + result.message};
        case FileOutcome::Failed:
            break;
    }
    const std::string where =
        result.line > 0 ? " at line " + GroupedThousands(static_cast<std::uint64_t>(result.line))
                        : "";
    return {stderr, "failed " + input + where + ": " + result.message};
}

// Hands one file's records to the batch's report as the repair goes.
class ReportedDamage : public DamageListener {
  public:
    ReportedDamage(RepairReport& report, std::size_t file, const std::string& name)
        : report_(report), file_(file), name_(name) {}
    void RowReplaced(std::int64_t line, std::string_view row) override {
        report_.Add(file_, name_, line, "zero-row", ReplacedRowDetail(row));
    }
    void StoppedAtEndMark(std::int64_t line, std::optional<std::uint64_t> bytesNotRead) override {
        report_.Add(file_, name_, line, "end-mark", EndMarkDetail(bytesNotRead));
    }
    // An empty file has no line: its record stands at line 0.
    void DataFileEmpty() override { report_.Add(file_, name_, 0, "empty", kEmptyFileDetail); }

  private:
    RepairReport& report_;
    std::size_t file_;
    const std::string& name_;
};

}  // namespace

int RunRepairs(const Options& options, const std::vector<PlannedFile>& plan) {
    const bool batch = options.output.empty();
    const bool toStandardOutput =
        std::any_of(plan.begin(), plan.end(), [](const PlannedFile& file) {
            return file.output == kStandardStream || platform::IsStandardOutput(file.output);
        });
    std::uint64_t totalBytes = 0;
    for (const PlannedFile& file : plan) {
        totalBytes += SizeOf(file.input);
    }
    std::optional<RepairReport> report;
    if (!options.report.empty()) {
        try {
            report.emplace(options.report, plan.size(), options.force);
        } catch (const CannotCreate& problem) {
            std::fprintf(stderr, "tolvex-repair: %s; nothing was repaired\n",
                         problem.Detail().c_str());
            return kFailed;
        }
    }
    ProgressDisplay display(
        !options.quiet && LiveLineWanted(platform::StandardErrorIsTerminal(), std::getenv("TERM")),
        totalBytes);
    const int count = WorkerCount(options, plan.size());
    const FileRepairOptions fileOptions{options.force, options.keepPartial,
                                        ThreadsPerRun(static_cast<unsigned>(std::max(count, 1)))};

    std::deque<FileProgress> progress(plan.size());
    std::atomic<std::size_t> next{0};
    std::atomic<int> repaired{0};
    std::atomic<int> refused{0};
    std::atomic<int> failed{0};
    std::atomic<bool> existedOnly{true};
    std::atomic<bool> resultLost{false};
    auto work = [&] {
        for (std::size_t i = next++; i < plan.size(); i = next++) {
            const PlannedFile& file = plan[i];
            display.FileStarted(std::string(FileNameOf(file.input)), &progress[i]);
            std::optional<ReportedDamage> reported;
            if (report) {
                reported.emplace(*report, i, file.input);
            }
            FileResult result = RepairOneFile(file.input, file.output, fileOptions, progress[i],
                                              reported ? &*reported : nullptr);
            if (report) {
                report->FileDone(i);
            }
            display.FileFinished(&progress[i]);
            switch (result.outcome) {
                case FileOutcome::Repaired:
                    ++repaired;
                    break;
                case FileOutcome::Refused:
                    ++refused;
                    existedOnly = existedOnly && result.outputExists;
                    break;
                case FileOutcome::Failed:
                    ++failed;
                    break;
            }
            ResultLine line = ResultLineOf(options, file, result, toStandardOutput);
            if (!line.text.empty() && !display.PrintLine(line.stream, line.text)) {
                resultLost = true;
            }
            if (!result.warning.empty() &&
                !display.PrintLine(stderr, "warning: " + result.warning)) {
                resultLost = true;
            }
            // Without a report, what a file's repair replaced or left unread is said after its
            // result line.
            if (!report && !options.quiet && result.damage.Any() &&
                !display.PrintLine(stderr,
                                   DamageSummary(DisplayName(file.input, true), result.damage))) {
                resultLost = true;
            }
        }
    };
    std::vector<std::thread> workers;
    for (int i = 1; i < count; ++i) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones there are share the files
        }
    }
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }
    display.Stop();
    if (report) {
        try {
            report->Close();
        } catch (const IoFailure& failure) {
            std::fprintf(stderr, "tolvex-repair: the report was not written: %s\n",
                         failure.Detail().c_str());
            resultLost = true;
        }
    }

    if (batch && !options.quiet && !toStandardOutput) {
        std::fprintf(stdout, "%d repaired, %d refused, %d failed\n", repaired.load(),
                     refused.load(), failed.load());
    }
    // A result that could not be told is a failure of its own: a script must not take a
    // status of 0 for results it never saw.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || std::ferror(stderr) != 0) {
        resultLost = true;
    }
    if (failed > 0 || resultLost) {
        return kFailed;
    }
    if (refused > 0) {
        // The single form has always treated an output it must keep as an error.
        return !batch && existedOnly ? kFailed : kRefused;
    }
    return kCompleted;
}

}  // namespace tolvex::cli
