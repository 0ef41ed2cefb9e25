#pragma once

#include <filesystem>
#include <string>

#include "engine/repair_run.h"
#include "temp_dir.h"

namespace tolvex::testing {

// The copy the repair run itself makes of the file at `path`, with nothing examined before it
// and nothing told: the copy every front end must write of it, byte for byte, whatever it says
// of the file. "(refused)" for a file whose title line the run refuses. Written beside the
// file, and removed.
inline std::string OwnCopy(const std::string& path) {
    const std::string reference = path + ".own";
    TextReader reader = TextReader::Open(path);
    TextWriter writer(
        platform::OutputFile::Create(reference, platform::ExistingFile::Replace, nullptr));
    RepairProgress silent;
    if (RepairFile(reader, writer, silent) != RepairOutcome::Completed) {
        return "(refused)";
    }
    const std::string copy = ReadBytes(reference);
    std::filesystem::remove(reference);
    return copy;
}

}  // namespace tolvex::testing
