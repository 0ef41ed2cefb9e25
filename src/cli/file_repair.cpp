#include "file_repair.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "engine/errors.h"
#include "engine/output_file.h"
#include "engine/repair_run.h"
#include "engine/text_reader.h"
#include "engine/text_writer.h"

namespace tolvex::cli {
namespace {

// Publishes the reader's position every few thousand rows: often enough for a display that
// redraws a few times a second, rarely enough to cost nothing per row.
class CountingProgress : public RepairProgress {
  public:
    CountingProgress(const TextReader& input, FileProgress& shared)
        : input_(input), shared_(shared) {}
    void RowRead(std::int64_t count) override {
        if ((count & 4095) == 0) {
            Publish(count);
        }
    }
    void Publish(std::int64_t count) {
        shared_.rows.store(count, std::memory_order_relaxed);
        shared_.bytes.store(input_.BytesConsumed(), std::memory_order_relaxed);
    }

  private:
    const TextReader& input_;
    FileProgress& shared_;
};

// Counts rows for the final publication, which RowRead alone would round down.
class FinalCount : public CountingProgress {
  public:
    using CountingProgress::CountingProgress;
    void RowRead(std::int64_t count) override {
        rows_ = count;
        CountingProgress::RowRead(count);
    }
    std::int64_t rows() const { return rows_; }

  private:
    std::int64_t rows_ = 0;
};

TextReader OpenInput(const std::string& input) {
    if (input == kStandardStream) {
        return TextReader(STDIN_FILENO, false);
    }
    return TextReader::Open(input);
}

TextWriter CreateOutput(const std::string& output, const TextReader& input, bool force) {
    if (output == kStandardStream) {
        if (input.IsOpen() && IsSameFile(STDOUT_FILENO, input.Descriptor())) {
            throw CannotCreate("standard output, which is the input", EBUSY);
        }
        return TextWriter(STDOUT_FILENO, false);
    }
    return CreateRepairedFile(output, input,
                              force ? ExistingOutput::Replace : ExistingOutput::Keep);
}

}  // namespace

FileResult RepairOneFile(const std::string& input, const std::string& output, bool force,
                         FileProgress& progress) {
    FileResult result;
    try {
        TextReader reader = OpenInput(input);
        struct stat before {};
        const bool created =
            output != kStandardStream && (!force || ::stat(output.c_str(), &before) != 0);
        TextWriter writer = [&] {
            try {
                return CreateOutput(output, reader, force);
            } catch (const CannotCreate& e) {
                if (e.code() == EEXIST) {
                    result.outcome = FileOutcome::Refused;
                    result.outputExists = true;
                    result.message = output + ": the file exists (--force replaces it)";
                }
                throw;
            }
        }();
        FinalCount counter(reader, progress);
        RepairOutcome outcome;
        try {
            outcome = RepairFile(reader, writer, counter);
        } catch (...) {
            // Keep everything written before the error; the reader closes itself.
            writer.CloseAfterError();
            throw;
        }
        if (outcome != RepairOutcome::Completed) {
            writer.Close();
            // An empty copy left behind would look like a repaired file and block the next
            // run; only a file this run created is removed, never one that was there before.
            if (created) {
                ::unlink(output.c_str());
            }
            result.outcome = FileOutcome::Refused;
            result.message = std::string(RefusalMessage(outcome));
            return result;
        }
        counter.Publish(counter.rows());
        result.outcome = FileOutcome::Repaired;
        return result;
    } catch (const CannotCreate& e) {
        if (result.outcome != FileOutcome::Refused) {
            result.message = e.what();
        }
    } catch (const std::exception& e) {
        result.outcome = FileOutcome::Failed;
        result.message = ErrorReportText(e.what());
    }
    return result;
}

}  // namespace tolvex::cli
