#include "copy_plan.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "engine/output_name.h"
#include "file_repair.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/standard_streams.h"
#include "repair_report.h"

namespace tolvex::cli {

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

std::string CopyPathOf(const Options& options, const std::string& input) {
    return options.output.empty() ? BatchOutputPath(input, options.outDir) : options.output;
}

bool SkippedAsCopy(const Options& options, const std::string& input) {
    return options.output.empty() && input != kStandardStream && IsRepairedCopyName(input);
}

std::string CollisionAmong(const Options& options, const std::vector<std::string>& inputs) {
    struct Planned {
        std::string input;
        std::string output;
    };
    std::vector<Planned> plan;
    for (const std::string& input : inputs) {
        plan.push_back({input, CopyPathOf(options, input)});
    }
    // Outputs are compared by where they land (the folder's identity and the name in it), so
    // that no spelling (./, ../dir/, an absolute path, a symbolic link) hides a collision.
    std::map<platform::EntryKey, const Planned*> outputs;
    bool standardOutput = false;
    for (const Planned& file : plan) {
        if (file.output == kStandardStream) {
            if (std::exchange(standardOutput, true)) {
                return "standard input is given more than once";
            }
            continue;
        }
        auto [it, added] = outputs.emplace(platform::KeyOfEntry(file.output), &file);
        if (!added) {
            return it->second->input + " and " + file.input + " would both be written to " +
                   file.output;
        }
    }
    // Another input's copy must not replace an input that is still to be read; a file's own
    // input is refused later, by the repair session, as in the single form. Inputs are known
    // by the file they are (hard links too) and by the entry that names them.
    std::map<platform::FileIdentity, const Planned*> inputFiles;
    std::map<platform::EntryKey, const Planned*> inputEntries;
    for (const Planned& file : plan) {
        if (file.input == kStandardStream) {
            continue;
        }
        if (std::optional<platform::FileIdentity> identity = platform::IdentityOf(file.input)) {
            inputFiles.emplace(*identity, &file);
        }
        inputEntries.emplace(platform::KeyOfEntry(file.input), &file);
    }
    for (const Planned& file : plan) {
        if (file.output == kStandardStream) {
            continue;
        }
        const Planned* other = nullptr;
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
            return file.input + " would be written to " + file.output + ", which is an input";
        }
    }
    // The report is a file of its own: never a copy, never an input.
    if (!options.report.empty()) {
        const platform::EntryKey key = platform::KeyOfEntry(options.report);
        const std::optional<platform::FileIdentity> identity = platform::IdentityOf(options.report);
        const Planned* other = nullptr;
        if (auto output = outputs.find(key); output != outputs.end()) {
            other = output->second;
        } else if (auto entry = inputEntries.find(key); entry != inputEntries.end()) {
            other = entry->second;
        } else if (identity && inputFiles.count(*identity) > 0) {
            other = inputFiles.at(*identity);
        }
        if (other != nullptr) {
            return "the report " + options.report + " would be written over " + other->input +
                   " or its copy";
        }
    }
    return {};
}

namespace {

std::uint64_t HashOf(const platform::EntryKey& key) {
    std::string text =
        key.folder ? std::to_string(key.folder->device) + ":" + std::to_string(key.folder->file)
                   : "/" + key.folderPath;
    text += '\0';
    text += key.name;
    return NameSet::HashOf(text);
}

std::uint64_t HashOf(const platform::FileIdentity& identity) {
    return NameSet::HashOf(std::to_string(identity.device) + ":" + std::to_string(identity.file));
}

// The hashes of one file of the batch: where its copy lands and what it is, where it is read
// from and what it is. A file's own input and copy are never compared with each other: a copy
// that would be its own input is refused by the repair session, as in the single form.
struct FileHashes {
    std::uint64_t output = 0;
    std::optional<std::uint64_t> outputFile;  // when a file is there already
    std::uint64_t inputEntry = 0;
    std::optional<std::uint64_t> inputFile;
};

FileHashes HashesOf(const std::string& input, const std::string& output) {
    FileHashes hashes;
    hashes.output = HashOf(platform::KeyOfEntry(output));
    hashes.inputEntry = HashOf(platform::KeyOfEntry(input));
    const std::optional<platform::FileIdentity> inputFile = platform::IdentityOf(input);
    if (inputFile) {
        hashes.inputFile = HashOf(*inputFile);
    }
    if (std::optional<platform::FileIdentity> outputFile = platform::IdentityOf(output);
        outputFile && outputFile != inputFile) {
        hashes.outputFile = HashOf(*outputFile);
    }
    return hashes;
}

// The hashes that two different files share: the ones whose files are to be compared exactly.
struct Meetings {
    NameSet outputs;  // every copy's
    NameSet inputEntries;
    NameSet inputFiles;
    NameSet outputFiles;  // of copies that exist
    std::vector<std::uint64_t> met;

    void Seal() {
        for (NameSet* set : {&outputs, &inputEntries, &inputFiles, &outputFiles}) {
            set->Seal();
        }
        const std::vector<std::uint64_t>& out = outputs.Hashes();
        for (std::size_t i = 1; i < out.size(); ++i) {
            if (out[i] == out[i - 1]) {
                met.push_back(out[i]);
            }
        }
        Shared(outputs, inputEntries);
        Shared(outputFiles, inputFiles);
        std::sort(met.begin(), met.end());
    }
    void Shared(const NameSet& a, const NameSet& b) {
        std::set_intersection(a.Hashes().begin(), a.Hashes().end(), b.Hashes().begin(),
                              b.Hashes().end(), std::back_inserter(met));
    }
    bool Met(std::uint64_t hash) const { return std::binary_search(met.begin(), met.end(), hash); }
    bool Met(const FileHashes& file) const {
        return Met(file.output) || Met(file.inputEntry) ||
               (file.inputFile && Met(*file.inputFile)) ||
               (file.outputFile && Met(*file.outputFile));
    }
};

}  // namespace

std::string PlanBatch(const Options& options, InputList& list, BatchPlan& plan) {
    plan = {};
    if (!options.report.empty()) {
        if (std::string problem = ReportProblem(options.report); !problem.empty()) {
            return problem;
        }
    }
    Meetings meetings;
    bool standardInput = false;
    std::string input;
    for (std::uint64_t position = 0; list.Next(input); ++position) {
        if (SkippedAsCopy(options, input)) {
            continue;
        }
        if (options.shard.Takes(position)) {
            ++plan.files;
            plan.totalBytes +=
                input == kStandardStream ? 0 : platform::SizeOfFile(input).value_or(0);
            plan.given.Add(input);
            const std::string copy = CopyPathOf(options, input);
            plan.toStandardOutput = plan.toStandardOutput || copy == kStandardStream ||
                                    platform::IsStandardOutput(copy);
        }
        if (input == kStandardStream) {
            if (std::exchange(standardInput, true)) {
                return "standard input is given more than once";
            }
            continue;
        }
        const FileHashes hashes = HashesOf(input, CopyPathOf(options, input));
        meetings.outputs.AddHash(hashes.output);
        meetings.inputEntries.AddHash(hashes.inputEntry);
        if (hashes.inputFile) {
            meetings.inputFiles.AddHash(*hashes.inputFile);
        }
        if (hashes.outputFile) {
            meetings.outputFiles.AddHash(*hashes.outputFile);
        }
    }
    plan.given.Seal();
    // The report lands like a copy, and must not be a file of the list under another name.
    if (!options.report.empty()) {
        const FileHashes report = HashesOf(options.report, options.report);
        meetings.outputs.AddHash(report.output);
        if (report.inputFile) {
            meetings.outputFiles.AddHash(*report.inputFile);
        }
    }
    meetings.Seal();
    if (meetings.met.empty()) {
        return {};
    }
    // The files behind the hashes that met, compared as they are.
    std::vector<std::string> met;
    list.Rewind();
    while (list.Next(input)) {
        if (!SkippedAsCopy(options, input) && input != kStandardStream &&
            meetings.Met(HashesOf(input, CopyPathOf(options, input)))) {
            met.push_back(input);
        }
    }
    return CollisionAmong(options, met);
}

}  // namespace tolvex::cli
