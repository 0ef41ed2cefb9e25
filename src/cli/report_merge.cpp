/*
 * Joins several reports into one in two passes over inputs that stay open. The first reads every
 * record and notes only where each file's run of records lies; the runs are then thinned to one
 * per file and sorted, and the second pass copies their bytes by position into the new report.
 * Because the output takes its name only at Commit, the target may itself be one of the inputs. A
 * problem found on the way ends the merge with a message and an exit status.
 */
#include "report_merge.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/errors.h"
#include "exit_status.h"
#include "file_list.h"
#include "file_repair.h"
#include "name_set.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "repair_report.h"
#include "report_reader.h"

namespace tolvex::cli {
namespace {

// The largest position there is, so files the list does not name sort after those it names.
constexpr std::uint64_t kUnlisted = std::numeric_limits<std::uint64_t>::max();

// The records of one file in one report: they stand together, in the order of their lines.
struct Block {
    std::string file;
    std::uint64_t position = kUnlisted;  // in the list, when it names the file
    std::size_t report = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// Where each name of the list stands, as hashes: the first place of a name given twice.
class ListOrder {
  public:
    void Read(InputList& list) {
        std::string name;
        for (std::uint64_t position = 0; list.Next(name); ++position) {
            places_.emplace_back(NameSet::HashOf(name), position);
        }
        std::sort(places_.begin(), places_.end());
    }
    std::uint64_t PositionOf(const std::string& name) const {
        // The pairs are sorted by hash and then by position, so searching for the hash with
        // position 0 lands on its lowest place: a name at places 1 and 4 gives 1. Read must have
        // run first.
        const std::uint64_t hash = NameSet::HashOf(name);
        auto at = std::lower_bound(places_.begin(), places_.end(),
                                   std::pair<std::uint64_t, std::uint64_t>{hash, 0});
        return at != places_.end() && at->first == hash ? at->second : kUnlisted;
    }

  private:
    std::vector<std::pair<std::uint64_t, std::uint64_t>> places_;
};

// Every file's records in every report, the file's place in the list found.
std::vector<Block> BlocksOf(std::vector<ReportReader>& reports, const ListOrder* order) {
    std::vector<Block> blocks;
    ReportReader::Record record;
    for (std::size_t r = 0; r < reports.size(); ++r) {
        while (reports[r].Next(record)) {
            // The last block grows while records of the same file follow without a gap: one at
            // offset 23 with 40 bytes takes in a record at offset 63. The report is compared as
            // well, since offsets mean nothing across reports.
            if (!blocks.empty() && blocks.back().report == r && blocks.back().file == record.file &&
                blocks.back().offset + blocks.back().size == record.offset) {
                blocks.back().size += record.size;
                continue;
            }
            Block block;
            block.file = record.file;
            block.position = order != nullptr ? order->PositionOf(record.file) : kUnlisted;
            block.report = r;
            block.offset = record.offset;
            block.size = record.size;
            blocks.push_back(std::move(block));
        }
    }
    return blocks;
}

// Each file once, from the first report that has its records; then in the list's order, and
// otherwise in the order they were read.
void Order(std::vector<Block>& blocks) {
    std::vector<std::size_t> read(blocks.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        read[i] = i;
    }
    // Indices are sorted, not blocks, so that the reading order survives. For the files x, y, x
    // the stable sort gives 0, 2, 1; blocks 0 and 1 are the first of their names and block 2 is
    // dropped.
    std::stable_sort(read.begin(), read.end(),
                     [&](std::size_t a, std::size_t b) { return blocks[a].file < blocks[b].file; });
    std::vector<bool> first(blocks.size(), false);
    for (std::size_t i = 0; i < read.size(); ++i) {
        first[read[i]] = i == 0 || blocks[read[i]].file != blocks[read[i - 1]].file;
    }
    std::vector<Block> kept;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (first[i]) {
            kept.push_back(std::move(blocks[i]));
        }
    }
    // Stable, so files of equal position, which is all of them when there is no list, stay in
    // reading order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Block& a, const Block& b) { return a.position < b.position; });
    blocks = std::move(kept);
}

void CopyBlock(const Block& block, const ReportReader& report, platform::OutputFile& out) {
    std::string bytes(static_cast<std::size_t>(block.size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        // A read may bring less than was asked for, hence the loop. Zero bytes mean the report has
        // become shorter since it was scanned; the merge then fails instead of writing a block
        // padded with NULs.
        const std::size_t more =
            report.File().ReadAt(bytes.data() + got, bytes.size() - got, block.offset + got);
        if (more == 0) {
            throw IoFailure(EIO, FileOperation::Read, report.Path());
        }
        got += more;
    }
    // Otherwise the next block's first record would run on in the same line.
    if (bytes.empty() || bytes.back() != '\n') {
        bytes += "\r\n";  // a last record without its line end
    }
    out.Write(bytes.data(), bytes.size());
}

// Gives back the exit status, so that a caller can print and return in one step; the status tells
// whether running again may help.
int Fail(const std::string& what, const std::exception& error) {
    std::fprintf(stderr, "tolvex-repair: %s: %s; nothing was written\n", what.c_str(),
                 FailureDetail(error).c_str());
    return FailureMayPass(error) ? kTryAgain : kFailed;
}

}  // namespace

int MergeReports(const Options& options) {
    if (std::string problem = ReportProblem(options.report); !problem.empty()) {
        std::fprintf(stderr, "tolvex-repair: %s; nothing was written\n", problem.c_str());
        return kUsage;
    }
    std::vector<ReportReader> reports;
    for (const std::string& path : options.inputs) {
        try {
            reports.emplace_back(path);
        } catch (const std::exception& error) {
            return Fail("cannot read the report " + path, error);
        }
        // Blocks are copied by position after the scan has read each report to its end, so an
        // input without such reads is turned down here, before any work is done.
        if (!reports.back().IsReport() || !reports.back().File().CanReadAt()) {
            std::fprintf(stderr, "tolvex-repair: %s is not a report; nothing was written\n",
                         path.c_str());
            return kUsage;
        }
    }
    std::unique_ptr<ListOrder> order;
    std::vector<Block> blocks;
    try {
        if (!options.filesFrom.empty()) {
            InputList list =
                InputList::FromFile(options.filesFrom, options.nulSeparated ? '\0' : '\n');
            order = std::make_unique<ListOrder>();
            order->Read(list);
        }
        // This runs each reader to its end. Without a list the order is null and every block stays
        // at kUnlisted.
        blocks = BlocksOf(reports, order.get());
    } catch (const std::exception& error) {
        return Fail("cannot read the reports", error);
    }
    Order(blocks);
    try {
        std::error_code ignored;
        const bool exists =
            std::filesystem::is_regular_file(platform::NativePath(options.report), ignored);
        platform::OutputFile out = platform::OutputFile::Create(
            options.report, exists ? platform::ExistingFile::Replace : platform::ExistingFile::Keep,
            nullptr);
        const std::string header = ReportLine(kReportHeader);
        out.Write(header.data(), header.size());
        for (const Block& block : blocks) {
            CopyBlock(block, reports[block.report], out);
        }
        out.Commit();
        // The report is in place by now, so this is only a warning and the status stays
        // kCompleted.
        if (const int code = out.FolderNotSynced(); code != 0 && !options.quiet) {
            std::fprintf(stderr, "warning: %s\n", NotSyncedWarning(options.report, code).c_str());
        }
    } catch (const std::exception& error) {
        return Fail("cannot write the report " + options.report, error);
    }
    return kCompleted;
}

}  // namespace tolvex::cli
