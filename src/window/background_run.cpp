/*
 * Runs a repair session on its own thread and tells its stages through a callback made on that
 * thread. Atomics carry the cancel request, the row count and the progress flag between the
 * threads; the other results are plain members, written before Ended is told and to be read after
 * Wait.
 */
#include "background_run.h"

#include <utility>

namespace tolvex::window {

// Called on the run's thread for every row: it stores the count, and now and then says so.
class BackgroundRun::Observer : public RepairProgress {
  public:
    explicit Observer(BackgroundRun& run) : run_(run) {}

    void RunStarted() override { run_.Say(RunEvent::Started); }
    void RowsStarted() override {
        run_.rowsBegan_ = true;
        run_.Say(RunEvent::RowsBegan);
    }
    void RowRead(std::int64_t count) override {
        run_.rows_.store(count, std::memory_order_relaxed);
        // The first row is told at once, so that the count shows from 1.
        if (count == 1 || (count & 255) == 0) {
            const auto now = std::chrono::steady_clock::now();
            if (count == 1 || now - lastTold_ >= kProgressInterval) {
                lastTold_ = now;
                // The exchange yields true while the window has not taken the last word, and this
                // one is then dropped; lastTold_ has moved on all the same, so the next try comes
                // at least an interval later.
                if (!run_.progressTold_.exchange(true, std::memory_order_relaxed)) {
                    run_.Say(RunEvent::Progressed);
                }
            }
        }
    }
    void Committing() override { run_.Say(RunEvent::Committing); }

  private:
    BackgroundRun& run_;
    std::chrono::steady_clock::time_point lastTold_{};
};

BackgroundRun::BackgroundRun(RepairSession session, Tell tell)
    : session_(std::move(session)),
      tell_(std::move(tell)),
      size_(session_.DataFileSize()),
      copyPath_(session_.CopyPath()) {}

BackgroundRun::~BackgroundRun() {
    // Without the cancel, Wait would last until the whole repair was done.
    Cancel();
    Wait();
}

void BackgroundRun::Start(AfterError afterError, unsigned threads) {
    thread_ = std::thread([this, afterError, threads] { Run(afterError, threads); });
}

void BackgroundRun::Wait() {
    // Not joinable before Start or after an earlier Wait, so a repeated call returns at once.
    if (thread_.joinable()) {
        thread_.join();
    }
}

void BackgroundRun::Run(AfterError afterError, unsigned threads) {
    Observer observer(*this);
    RunOptions options;
    options.threads = threads;
    options.cancel = &cancel_;
    try {
        outcome_ = session_.Run(observer, afterError, options);
    } catch (...) {
        // Carried to the window's thread, where a command's errors are reported.
        error_ = std::current_exception();
    }
    line_ = session_.LineNumber();
    damage_ = session_.DamageFound();
    if (error_) {
        keptThrough_ = session_.KeptThroughLine();
    }
    folderNotSynced_ = session_.FolderNotSynced();
    // Told last: on this word the window joins the thread and reads the members set above.
    Say(RunEvent::Ended);
}

void BackgroundRun::Say(RunEvent event) {
    tell_({event, rows_.load(std::memory_order_relaxed), session_.BytesRead()});
}

}  // namespace tolvex::window
