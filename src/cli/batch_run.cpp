#include "batch_run.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "batch_stop.h"
#include "engine/damage.h"
#include "engine/errors.h"
#include "engine/output_name.h"
#include "engine/pieces_in_order.h"
#include "file_repair.h"
#include "group_commit.h"
#include "jobs.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process_limits.h"
#include "platform/standard_streams.h"
#include "progress_display.h"
#include "repair_report.h"
#include "resume.h"

namespace tolvex::cli {

std::string RefusedLinks(const Options& options) {
    for (const std::string* path : {&options.outDir, &options.report}) {
        if (path->empty()) {
            continue;
        }
        if (std::optional<platform::RefusedLink> link = platform::LinkNotToFollow(*path)) {
            return CannotCreate(*path, link->problem, 0, link->link).Reason();
        }
    }
    return {};
}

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

// One shape for one file and for many: "repaired IN -> OUT" ("checked IN: verdict" for a
// check), "skipped IN: reason", "refused IN: reason", "failed IN at line N: message".
ResultLine ResultLineOf(const Options& options, const std::string& input, const std::string& output,
                        const FileResult& result, bool toStandardOutput) {
    const std::string name = DisplayName(input, true);
    switch (result.outcome) {
        case FileOutcome::Repaired:
            if (options.quiet || toStandardOutput) {
                return {};
            }
            if (options.check) {
                return {stdout,
                        "checked " + name + ": " + std::string(VerdictWord(result.verdict))};
            }
            return {stdout, "repaired " + name + " -> " + DisplayName(output, false)};
        case FileOutcome::Skipped:
            if (options.quiet || toStandardOutput) {
                return {};
            }
            return {stdout, "skipped " + name + ": " + result.message};
        case FileOutcome::Refused:
            return {stderr, "refused " + name + ": " + result.message};
        case FileOutcome::Stopped:
            return {};
        case FileOutcome::Failed:
            break;
    }
    const std::string where =
        result.line > 0 ? " at line " + GroupedThousands(static_cast<std::uint64_t>(result.line))
                        : "";
    return {stderr, "failed " + name + where + ": " + result.message};
}

// The line that says a repaired file's copy is suspect, and why; never left out, as a copy that
// cannot hold what the file should must not pass unseen.
std::string SuspectLine(const std::string& input, const std::string& output,
                        const FileResult& result) {
    const std::string copy =
        output.empty() || output == kStandardStream ? "" : " -> " + DisplayName(output, false);
    return "suspect " + DisplayName(input, true) + copy + ": " + SuspectReason(result.damage);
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
    void Found(const Finding& finding) override {
        report_.Add(file_, name_, finding.line, DamageKindName(finding.kind),
                    FindingDetail(finding));
    }

  private:
    RepairReport& report_;
    std::size_t file_;
    const std::string& name_;
};

// One file of the batch, from the moment it is taken to its result line.
struct BatchFile {
    std::string input;
    std::string output;
    std::size_t number = 0;  // in the report
    FileResult result;
};

// A batch's run: its files taken from the list in order by the workers, repaired, their copies
// handed to the group commit, and their results counted and told.
class Batch {
  public:
    Batch(const Options& options, InputList& list, const BatchPlan& plan)
        : options_(options), list_(list), plan_(plan) {}

    int Run();

  private:
    void Work(FileProgress& progress);
    bool Take(BatchFile& file);
    void Repair(BatchFile& file, FileProgress& progress);
    void Settle(BatchFile& file);
    void Tell(const BatchFile& file);
    void Print(std::FILE* stream, const std::string& line);
    int Finish();

    const Options& options_;
    InputList& list_;
    const BatchPlan& plan_;
    std::optional<RepairReport> report_;
    std::optional<BatchStop> stop_;
    std::optional<ProgressDisplay> display_;
    std::optional<GroupCommit> committer_;
    FileRepairOptions fileOptions_;

    std::mutex listLock_;
    std::uint64_t position_ = 0;
    std::atomic<int> repaired_{0};
    std::atomic<int> skipped_{0};
    std::atomic<int> refused_{0};
    std::atomic<int> suspect_{0};
    std::atomic<int> failed_{0};
    std::atomic<int> failedAgain_{0};
    std::atomic<bool> toldAll_{true};
};

int Batch::Run() {
    if (!options_.report.empty()) {
        try {
            report_.emplace(options_.report, plan_.given);
        } catch (const std::exception& problem) {
            std::fprintf(stderr, "tolvex-repair: %s; nothing was repaired\n",
                         FailureDetail(problem).c_str());
            return FailureMayPass(problem) ? kTryAgain : kFailed;
        }
    }
    stop_.emplace(report_ ? &*report_ : nullptr);
    display_.emplace(
        !options_.quiet && LiveLineWanted(platform::StandardErrorIsTerminal(), std::getenv("TERM")),
        plan_.totalBytes);
    const JobPlan jobs = PlanJobs(options_.jobs, platform::UsableCores(), plan_.files,
                                  platform::RaiseOpenFileLimit());
    if (!jobs.note.empty() && !options_.quiet) {
        Print(stderr, "tolvex-repair: " + jobs.note);
    }
    fileOptions_ = {options_.force,
                    options_.keepPartial,
                    ThreadsPerRun(static_cast<unsigned>(jobs.jobs)),
                    /*placeLater=*/true,
                    /*skipRepairedFiles=*/options_.output.empty(),
                    stop_->Cancel(),
                    options_.repairAnyway,
                    options_.check};
    committer_.emplace(jobs.mostWaiting, *stop_);
    list_.Rewind();

    std::deque<FileProgress> progress(static_cast<std::size_t>(jobs.jobs));
    std::vector<std::thread> workers;
    for (int i = 1; i < jobs.jobs; ++i) {
        try {
            workers.emplace_back([this, &progress, i] { Work(progress[i]); });
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones there are share the files
        }
    }
    Work(progress[0]);
    for (std::thread& worker : workers) {
        worker.join();
    }
    committer_->Finish();
    display_->Stop();
    return Finish();
}

void Batch::Work(FileProgress& progress) {
    try {
        BatchFile file;
        while (Take(file)) {
            Repair(file, progress);
        }
    } catch (const std::exception& error) {
        // The list could not be read on: the files after are not repaired, and the next try
        // may read it.
        Print(stderr, "tolvex-repair: " + std::string(error.what()));
        ++failedAgain_;
    }
}

// The next file of this run's shard, numbered in the report; false at the list's end.
bool Batch::Take(BatchFile& file) {
    std::lock_guard lock(listLock_);
    for (;;) {
        if (stop_->Stopping() || !list_.Next(file.input)) {
            return false;
        }
        if (options_.shard.Takes(position_++)) {
            break;
        }
    }
    file.output = CopyPathOf(options_, file.input);
    file.number = report_ ? report_->StartFile() : 0;
    file.result = {};
    return true;
}

void Batch::Repair(BatchFile& file, FileProgress& progress) {
    std::optional<ReportedDamage> reported;
    if (report_) {
        reported.emplace(*report_, file.number, file.input);
    }
    display_->FileStarted(std::string(FileNameOf(file.input)), &progress);
    if (SkippedAsCopy(options_, file.input)) {
        file.result.outcome = FileOutcome::Skipped;
        file.result.message = kRepairedCopySkipped;
    } else if (options_.skipExisting && file.output != kStandardStream &&
               HoldsRepairedCopy(file.output)) {
        if (reported) {
            file.result = TellAgain(file.input, file.output, fileOptions_, progress, *reported);
        } else {
            file.result.outcome = FileOutcome::Skipped;
            file.result.message = CopyExists(file.output);
        }
    } else {
        file.result = RepairOneFile(file.input, file.output, fileOptions_, progress,
                                    reported ? &*reported : nullptr);
    }
    display_->FileFinished(&progress);
    if (!file.result.copy) {
        Settle(file);
        Tell(file);
        return;
    }
    // The copy goes in place with others; its result is told once it is there.
    auto waiting = std::make_shared<BatchFile>(std::move(file));
    platform::OutputFile copy = std::move(*waiting->result.copy);
    waiting->result.copy.reset();
    committer_->Add({std::move(copy),
                     [this, waiting](std::exception_ptr error, int folderNotSynced) {
                         if (error) {
                             waiting->result =
                                 CommitFailed(error, waiting->output, std::move(waiting->result));
                         } else if (folderNotSynced != 0) {
                             waiting->result.warning =
                                 NotSyncedWarning(waiting->output, folderNotSynced);
                         }
                         Settle(*waiting);
                     },
                     [this, waiting] { Tell(*waiting); }});
}

// The file's end, counted and told to the report.
void Batch::Settle(BatchFile& file) {
    const FileResult& result = file.result;
    if (report_) {
        report_->FileDone(file.number, result.outcome != FileOutcome::Stopped);
    }
    switch (result.outcome) {
        case FileOutcome::Repaired:
            ++repaired_;
            suspect_ += result.verdict == Verdict::Suspect ? 1 : 0;
            break;
        case FileOutcome::Skipped:
            ++skipped_;
            break;
        case FileOutcome::Refused:
            ++refused_;
            break;
        case FileOutcome::Failed:
            ++(result.mayPass ? failedAgain_ : failed_);
            break;
        case FileOutcome::Stopped:
            break;
    }
}

// The file's result line, a warning, and what its repair replaced.
void Batch::Tell(const BatchFile& file) {
    const FileResult& result = file.result;
    ResultLine line =
        ResultLineOf(options_, file.input, file.output, result, plan_.toStandardOutput);
    if (!line.text.empty()) {
        Print(line.stream, line.text);
    }
    if (!result.warning.empty()) {
        Print(stderr, "warning: " + result.warning);
    }
    if (result.outcome == FileOutcome::Repaired && result.verdict == Verdict::Suspect) {
        Print(stderr, SuspectLine(file.input, file.output, result));
    }
    // Without a report, what a file's repair found is said after its result line, under
    // --quiet too.
    if (!report_ && result.outcome == FileOutcome::Repaired && result.damage.Any()) {
        Print(stderr, DamageSummary(DisplayName(file.input, true), result.damage));
    }
}

void Batch::Print(std::FILE* stream, const std::string& line) {
    if (!display_->PrintLine(stream, line)) {
        toldAll_ = false;
    }
}

int Batch::Finish() {
    if (report_) {
        try {
            report_->Close();
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "tolvex-repair: the report was not written: %s\n",
                         FailureDetail(failure).c_str());
            toldAll_ = false;
        }
    }
    const bool batch = options_.output.empty();
    if (batch && !options_.quiet && !plan_.toStandardOutput) {
        std::string summary = std::to_string(repaired_.load()) +
                              (options_.check ? " checked, " : " repaired, ") +
                              std::to_string(refused_.load()) + " refused, " +
                              std::to_string(failed_ + failedAgain_) + " failed";
        if (skipped_ > 0) {
            summary += ", " + std::to_string(skipped_.load()) + " skipped";
        }
        if (suspect_ > 0) {
            summary += ", " + std::to_string(suspect_.load()) + " suspect";
        }
        std::fprintf(stdout, "%s\n", summary.c_str());
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || std::ferror(stderr) != 0) {
        toldAll_ = false;
    }
    RunTally tally;
    tally.repaired = repaired_;
    tally.skipped = skipped_;
    tally.refused = refused_;
    tally.suspect = suspect_;
    tally.failed = failed_;
    tally.failedAgain = failedAgain_;
    tally.toldAll = toldAll_;
    return ExitStatusOf(tally);
}

}  // namespace

int RunRepairs(const Options& options, InputList& list, const BatchPlan& plan) {
    Batch batch(options, list, plan);
    return batch.Run();
}

}  // namespace tolvex::cli
