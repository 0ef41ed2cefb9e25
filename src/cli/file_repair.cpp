/*
 * Repairs one file and turns every way it can end into a FileResult, so that one file's error does
 * not stop a batch. RepairOneFile guards the standard streams and catches what escapes Repair,
 * which takes a session through its steps in order: open, examine, choose the output, run, collect
 * the damage. With placeLater the finished copy is handed back in the result instead of being put
 * in place, and CommitFailed words the result if that later step fails. Progress goes out through
 * the shared FileProgress while the run goes on.
 */
#include "file_repair.h"

#include <exception>
#include <new>
#include <optional>

#include "engine/errors.h"
#include "engine/repair_session.h"
#include "exit_status.h"
#include "platform/standard_streams.h"

namespace tolvex::cli {
namespace {

// Publishes the reader's position every few thousand rows: often enough for a display that
// redraws a few times a second, rarely enough to cost nothing per row.
class CountingProgress : public RepairProgress {
  public:
    // Keeps references only, so the session and the shared progress must outlive it; Repair
    // declares its session first for that reason.
    CountingProgress(const RepairSession& session, FileProgress& shared, DamageListener* listener)
        : session_(session), shared_(shared), listener_(listener) {}
    void RowRead(std::int64_t count) override {
        rows_ = count;
        // True when count is a multiple of 4096: a file of 10000 rows is published at 4096 and
        // 8192, and the closing Publish brings it to 10000.
        if ((count & 4095) == 0) {
            Publish();
        }
    }
    void RowReplaced(std::int64_t line, std::string_view row) override {
        if (listener_ != nullptr) {
            listener_->RowReplaced(line, row);
        }
    }
    void StoppedAtEndMark(std::int64_t line, std::optional<std::uint64_t> bytesNotRead) override {
        if (listener_ != nullptr) {
            listener_->StoppedAtEndMark(line, bytesNotRead);
        }
    }
    void DataFileEmpty() override {
        if (listener_ != nullptr) {
            listener_->DataFileEmpty();
        }
    }
    void Found(const Finding& finding) override {
        if (listener_ != nullptr) {
            listener_->Found(finding);
        }
    }
    // Also once at the end, with the count that RowRead alone would round down.
    void Publish() {
        // Relaxed order is enough for a display: a reader may see the new row count beside the old
        // byte count, and nothing else depends on the pair.
        shared_.rows.store(rows_, std::memory_order_relaxed);
        shared_.bytes.store(session_.BytesRead(), std::memory_order_relaxed);
    }

  private:
    const RepairSession& session_;
    FileProgress& shared_;
    DamageListener* listener_;
    std::int64_t rows_ = 0;
};

FileResult Refused(std::string message) {
    FileResult result;
    result.outcome = FileOutcome::Refused;
    result.message = std::move(message);
    return result;
}

// For failures known only by their words: mayPass keeps its default. The overload below builds on
// this one and sets mayPass from the exception, which is what separates a final failure from one
// worth another try.
FileResult Failed(std::string message, std::int64_t line = 0) {
    FileResult result;
    result.outcome = FileOutcome::Failed;
    result.message = ErrorReportText(message);
    result.line = line;
    return result;
}

FileResult Failed(const std::exception& error, std::int64_t line = 0) {
    FileResult result = Failed(FailureDetail(error), line);
    result.mayPass = FailureMayPass(error);
    return result;
}

FileResult Outcome(FileOutcome outcome, std::string message = {}) {
    FileResult result;
    result.outcome = outcome;
    result.message = std::move(message);
    return result;
}

// An output that is there and to be kept is a refusal, not a failure: the next run with
// --force replaces it. A link that is not followed is a refusal too, which --force does not
// change, so its message names no option.
FileResult NotCreated(const CannotCreate& problem, const std::string& output) {
    if (problem.problem() == CreateProblem::Exists) {
        return Refused(output + ": the file exists (--force replaces it)");
    }
    if (platform::IsRefusedLink(problem.problem())) {
        return Refused(problem.Reason());
    }
    // Passed on as an exception, not as text, so that FailureMayPass can still look at the problem
    // and its code.
    return Failed(problem);
}

}  // namespace

// Rethrows the stored exception to get its type back, so error must not be null. The session may
// be gone by now, so the line comes from the result that Repair filled in when it handed the copy
// over. A failure after the copy was whole has nothing to do with a line of the input, and reports
// 0.
FileResult CommitFailed(std::exception_ptr error, const std::string& output, FileResult written) {
    try {
        std::rethrow_exception(error);
    } catch (const CannotCreate& problem) {
        return NotCreated(problem, output);
    } catch (const std::exception& failure) {
        return Failed(failure, FailedOnceTheCopyWasWhole(failure) ? 0 : written.line);
    }
}

std::string NotSyncedWarning(const std::string& output, int code) {
    const std::string words = SystemErrorText(code);
    // The system's own words are added in inner parentheses only when there are some, so an
    // unknown code leaves no empty pair.
    return output + " is in place, but its folder could not be synced (" + IoErrorMessage(code) +
           (words.empty() ? "" : " (" + words + ")") + "): the copy may not survive a power cut";
}

namespace {

FileResult Repair(const std::string& input, const std::string& output,
                  const FileRepairOptions& options, FileProgress& progress,
                  DamageListener* listener);

}  // namespace

FileResult RepairOneFile(const std::string& input, const std::string& output,
                         const FileRepairOptions& options, FileProgress& progress,
                         DamageListener* listener) {
    // A started "-" that was closed would read as an empty file, or swallow the copy.
    if (input == kStandardStream && platform::WasClosedAtStart(platform::StandardStream::Input)) {
        return Failed("standard input is closed");
    }
    if (output == kStandardStream && platform::WasClosedAtStart(platform::StandardStream::Output)) {
        return Failed("standard output is closed");
    }
    // Out of memory is one file's failure: its session is gone, with its temporary file, and
    // the next file may well fit.
    try {
        return Repair(input, output, options, progress, listener);
    } catch (const std::exception& error) {
        // Takes what Repair lets through, such as a std::bad_alloc while the file is opened or
        // examined, where only IoFailure is caught. No line is known here, so it stays 0.
        return Failed(error);
    }
}

namespace {

FileResult Repair(const std::string& input, const std::string& output,
                  const FileRepairOptions& options, FileProgress& progress,
                  DamageListener* listener) {
    // Optional so that the session can be made inside the try block and still live until the
    // function returns.
    std::optional<RepairSession> session;
    try {
        session.emplace(input == kStandardStream ? RepairSession::OpenStandardInput()
                                                 : RepairSession::OpenDataFile(input));
    } catch (const IoFailure& failure) {
        return Failed(failure);
    }
    RepairOutcome examined = RepairOutcome::Completed;
    try {
        // Comes before any output is chosen, so a file refused here leaves no copy behind and
        // replaces none.
        examined = session->Examine(options.repairAnyway);
    } catch (const IoFailure& failure) {
        return Failed(failure, session->LineNumber());
    }
    // Must be tested before the general refusal below, which would report the same outcome as
    // Refused instead of Skipped.
    if (examined == RepairOutcome::RefusedRepaired && options.skipRepairedFiles) {
        return Outcome(FileOutcome::Skipped, kRepairedCopySkipped);
    }
    if (examined == RepairOutcome::RefusedNotDataFile) {
        return Refused("it " + session->NotDataFile()->described +
                       " (--repair-anyway repairs it all the same)");
    }
    if (examined != RepairOutcome::Completed) {
        return Refused(std::string(RefusalMessage(examined)));
    }
    try {
        // A check comes first, so it writes no copy even when the output is standard output.
        if (options.checkOnly) {
            session->CopyNowhere();
        } else if (output == kStandardStream) {
            session->CopyToStandardOutput();
        } else {
            session->CreateCopy(output,
                                options.force ? ExistingOutput::Replace : ExistingOutput::Keep);
        }
    } catch (const CannotCreate& problem) {
        return NotCreated(problem, output);
    }
    CountingProgress counter(*session, progress, listener);
    // Standard output has no file to put in place later, so its result never carries a copy.
    RepairOutcome outcome;
    // A check has no copy to put in place.
    const bool placeLater = options.placeLater && !options.checkOnly && output != kStandardStream;
    try {
        RunOptions runOptions;
        runOptions.threads = options.threads;
        runOptions.cancel = options.cancel;
        runOptions.placeCopy = !placeLater;
        outcome = session->Run(
            counter, options.keepPartial ? AfterError::KeepRowsWritten : AfterError::KeepNothing,
            runOptions);
    } catch (const CannotCreate& problem) {
        // The output can turn out to be taken or barred during the run too, and gets the same
        // answer as when the copy was created.
        return NotCreated(problem, output);
    } catch (const RunCancelled&) {
        // Caught ahead of the general handler, so that a run ended through options.cancel is told
        // as Stopped and not as a failure of the file.
        return Outcome(FileOutcome::Stopped);
    } catch (const std::exception& error) {
        // The session is still alive, so the line it had reached is reported, unless the copy was
        // already whole and the line would mislead.
        return Failed(error, FailedOnceTheCopyWasWhole(error) ? 0 : session->LineNumber());
    }
    // Run can refuse as Examine does, so its outcome goes through the same tests in the same
    // order.
    if (outcome == RepairOutcome::RefusedRepaired && options.skipRepairedFiles) {
        return Outcome(FileOutcome::Skipped, kRepairedCopySkipped);
    }
    if (outcome != RepairOutcome::Completed) {
        return Refused(std::string(RefusalMessage(outcome)));
    }
    counter.Publish();
    FileResult result;
    result.outcome = FileOutcome::Repaired;
    result.damage = session->DamageFound();
    result.verdict = VerdictOf(result.damage);
    if (placeLater) {
        result.copy = session->TakeCopy();
        // Saved for CommitFailed, which has no session to ask.
        result.line = session->LineNumber();
    } else if (const int code = session->FolderNotSynced(); code != 0) {
        result.warning = NotSyncedWarning(output, code);
    }
    return result;
}

}  // namespace

}  // namespace tolvex::cli
