#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/damage.h"
#include "platform/files.h"

namespace tolvex::cli {

// "-" as an input reads standard input; as an output, writes standard output.
inline constexpr const char* kStandardStream = "-";

// How far the repair of one file has got, read by the progress display while it runs.
struct FileProgress {
    std::atomic<std::int64_t> rows{0};
    std::atomic<std::uint64_t> bytes{0};
};

// Skipped: already done, nothing written (a repaired copy given as a file of a batch, or a file
// whose copy exists under --skip-existing). Stopped: cut short by a signal's last words, its
// copy never in place; nothing is said of it.
enum class FileOutcome { Repaired, Skipped, Refused, Failed, Stopped };

struct FileResult {
    FileOutcome outcome = FileOutcome::Failed;
    // Why a file was skipped, refused or failed, as the user reads it; empty when repaired.
    std::string message;
    // A failure that may pass on another try (no space, an I/O error...): FailureMayPass.
    bool mayPass = false;
    // The line of the input at which a failed run stopped; 0 when it failed before reading. For
    // a copy handed back to be put in place, its last line.
    std::int64_t line = 0;
    // What the repair replaced, left unread or read other than it stands, and how its copy
    // stands for it.
    Damage damage;
    Verdict verdict = Verdict::Clean;
    // A repaired copy that is in place but whose folder could not be synced: why, as the user
    // reads it; empty otherwise.
    std::string warning;
    // A repaired copy left for the caller to put in place (FileRepairOptions::placeLater).
    std::optional<platform::OutputFile> copy;
};

// Told, as it happens, what a file's repair could not keep: the report's records.
class DamageListener {
  public:
    virtual ~DamageListener() = default;
    virtual void RowReplaced(std::int64_t line, std::string_view row) = 0;
    virtual void StoppedAtEndMark(std::int64_t line, std::optional<std::uint64_t> bytesNotRead) = 0;
    virtual void DataFileEmpty() = 0;
    virtual void Found(const Finding& finding) = 0;
};

struct FileRepairOptions {
    bool force = false;        // replace an existing output
    bool keepPartial = false;  // after an error, keep the rows written before it
    unsigned threads = 1;      // for the pieces of a large data file (RunOptions)
    // A completed copy in a file is handed back (FileResult::copy) to be put in place with
    // others, rather than put in place by the run.
    bool placeLater = false;
    // A data file that is itself a repaired copy is skipped, not refused: a batch's inputs.
    bool skipRepairedFiles = false;
    // Set to stop the run, which then keeps nothing (RunOptions::cancel).
    const std::atomic<bool>* cancel = nullptr;
    bool repairAnyway = false;  // repair a file that is plainly not a data file
    bool checkOnly = false;     // read and check, writing no copy: `output` is not used
};

// Repairs `input` into `output` through the engine's repair session: the copy
// appears under its name whole or not at all, an existing output is refused unless `force`,
// and the output is never the input under any name. A file refused by its title line or as
// not a data file is refused before any copy is prepared. Never throws for a bad file: every
// problem comes back in the result, running out of memory too. "-" for a standard stream that
// was closed when the program started is a failure, before anything is written.
FileResult RepairOneFile(const std::string& input, const std::string& output,
                         const FileRepairOptions& options, FileProgress& progress,
                         DamageListener* listener = nullptr);

// What RepairOneFile says of a file whose copy, handed back written (`written`), could not be
// put in place: `error`, as platform::CommitTogether gave it.
FileResult CommitFailed(std::exception_ptr error, const std::string& output, FileResult written);

// The warning for a copy in place whose folder, `code` said, could not be synced.
std::string NotSyncedWarning(const std::string& output, int code);

// What the result line says of a file skipped as a repaired copy.
inline constexpr const char* kRepairedCopySkipped = "it is a repaired copy";

}  // namespace tolvex::cli
