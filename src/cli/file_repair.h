#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/damage.h"

namespace tolvex::cli {

// "-" as an input reads standard input; as an output, writes standard output.
inline constexpr const char* kStandardStream = "-";

// How far the repair of one file has got, read by the progress display while it runs.
struct FileProgress {
    std::atomic<std::int64_t> rows{0};
    std::atomic<std::uint64_t> bytes{0};
};

enum class FileOutcome { Repaired, Refused, Failed };

struct FileResult {
    FileOutcome outcome = FileOutcome::Failed;
    // Why a file was refused or failed, as the user reads it; empty when repaired.
    std::string message;
    // The line of the input at which a failed run stopped; 0 when it failed before reading.
    std::int64_t line = 0;
    // Refused because the output exists and was to be kept.
    bool outputExists = false;
    // What the repair replaced, left unread or read other than it stands, and how its copy
    // stands for it.
    Damage damage;
    Verdict verdict = Verdict::Clean;
    // A repaired copy that is in place but whose folder could not be synced: why, as the user
    // reads it; empty otherwise.
    std::string warning;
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
    bool force = false;         // replace an existing output
    bool keepPartial = false;   // after an error, keep the rows written before it
    unsigned threads = 1;       // for the pieces of a large data file (RunOptions)
    bool repairAnyway = false;  // repair a file that is plainly not a data file
    bool checkOnly = false;     // read and repair, writing no copy: `output` is not used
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

}  // namespace tolvex::cli
