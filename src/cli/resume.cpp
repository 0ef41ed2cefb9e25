/*
 * Tells an earlier run's copy by its first nine bytes, and for a file already done sends its
 * records to the listener again through a repair into the null device.
 */
#include "resume.h"

#include <string_view>

#include "engine/errors.h"
#include "platform/files.h"

namespace tolvex::cli {

bool HoldsRepairedCopy(const std::string& path) {
    constexpr std::string_view kMark = "Repaired ";
    if (platform::LinkNotToFollow(path)) {
        return false;
    }
    try {
        platform::InputFile file = platform::InputFile::Open(path);
        std::string start(kMark.size(), '\0');
        std::size_t got = 0;
        // A read may give fewer bytes than asked for, so reading goes on until nine are in or the
        // file ends; a four-byte file stops with `got` at 4 and is no copy.
        while (got < start.size()) {
            const std::size_t more = file.Read(start.data() + got, start.size() - got);
            if (more == 0) {
                break;
            }
            got += more;
        }
        return got == start.size() && start == kMark;
    } catch (const IoFailure&) {
        return false;
    }
}

std::string CopyExists(const std::string& copy) {
    return "its copy " + copy + " exists";
}

FileResult TellAgain(const std::string& input, const std::string& copy,
                     const FileRepairOptions& options, FileProgress& progress,
                     DamageListener& listener) {
    FileRepairOptions again = options;
    again.placeLater = false;
    again.keepPartial = false;
    FileResult result = RepairOneFile(input, platform::kNullDevice, again, progress, &listener);
    // Only a Repaired outcome becomes Skipped; any other goes back as RepairOneFile gave it.
    if (result.outcome == FileOutcome::Repaired) {
        result.outcome = FileOutcome::Skipped;
        result.message = CopyExists(copy);
    }
    return result;
}

}  // namespace tolvex::cli
