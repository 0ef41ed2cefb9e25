#pragma once

#include <atomic>
#include <cstdint>
#include <string>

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
    // Refused because the output exists and was to be kept.
    bool outputExists = false;
};

// Repairs `input` into `output` in one pass, closing both files on every path. An existing
// output is refused unless `force`; the output is never the input under any name. Never
// throws for a bad file: every problem comes back in the result.
FileResult RepairOneFile(const std::string& input, const std::string& output, bool force,
                         FileProgress& progress);

}  // namespace tolvex::cli
