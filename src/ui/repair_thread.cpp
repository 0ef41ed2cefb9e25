#include "repair_thread.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace tolvex::ui {

// Called on the run's thread for every row: it only publishes the count. The first row is
// also signalled, so that the window shows the count from 1 rather than from wherever the run
// had got to when the window next drew.
class TRepairThread::Progress : public RepairProgress {
  public:
    explicit Progress(TRepairThread& thread) : thread_(thread) {}

    void RunStarted() override { emit thread_.RunStarted(); }
    void RowsStarted() override { thread_.rowsStarted_.store(true, std::memory_order_release); }
    void RowRead(std::int64_t count) override {
        thread_.rows_.store(count, std::memory_order_relaxed);
        thread_.damage_.rows = count;
        if (count == 1) {
            emit thread_.FirstRowRead();
        }
    }
    void RowReplaced(std::int64_t line, std::string_view) override {
        thread_.damage_.RowReplaced(line);
    }
    void StoppedAtEndMark(std::int64_t line, std::optional<std::uint64_t> bytesNotRead) override {
        thread_.damage_.markLine = line;
        thread_.damage_.bytesNotRead = bytesNotRead;
    }
    void DataFileEmpty() override { thread_.damage_.emptyFile = true; }

  private:
    TRepairThread& thread_;
};

TRepairThread::TRepairThread(RepairSession session) : session_(std::move(session)) {}

TRepairThread::~TRepairThread() {
    Wait();
}

void TRepairThread::Start(AfterError afterError) {
    thread_ = std::thread([this, afterError] { Run(afterError); });
}

void TRepairThread::Wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

RepairOutcome TRepairThread::Outcome() {
    Wait();
    if (error_) {
        std::rethrow_exception(error_);
    }
    return outcome_;
}

void TRepairThread::Run(AfterError afterError) {
    Progress progress(*this);
    // A large data file is repaired in pieces on every core, as by tolvex-repair.
    RunOptions options;
    options.threads = std::max(1u, std::thread::hardware_concurrency());
    try {
        outcome_ = session_.Run(progress, afterError, options);
    } catch (...) {
        // Qt carries no exception across threads; the window throws it again once the run
        // has ended, where a command's errors are reported.
        error_ = std::current_exception();
    }
    emit Finished();
}

}  // namespace tolvex::ui
