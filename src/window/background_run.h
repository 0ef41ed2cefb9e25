#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/damage.h"
#include "engine/repair_session.h"

namespace tolvex::window {

// What a run tells the window, from the run's thread.
enum class RunEvent {
    Started,     // the data file passed its checks; the copy is being written
    RowsBegan,   // the data rows begin
    Progressed,  // more rows are read: at the first, then at most every kProgressInterval
    Committing,  // every row is written; the copy goes to the disk and into place
    Ended,       // both files are closed, however the run ended
};

// A word from the run, with how far it had got when it was said.
struct RunNews {
    RunEvent event = RunEvent::Started;
    std::int64_t rows = 0;
    std::uint64_t bytes = 0;
};

// One repair session run on a thread of its own, so that the window keeps serving its events
// while the rows are repaired. Its stages reach the window through `tell`, called on the run's
// thread, each with the count and bytes of that moment; a row costs the run a store and, every
// 256 rows, a look at the clock, rather than a message to the window. Progress is told at the
// first row, then at most every kProgressInterval, and not again before the window has taken
// the last, so that a busy window is never flooded.
class BackgroundRun {
  public:
    using Tell = std::function<void(const RunNews&)>;
    // Ten times a second reads as a live count, and each update costs the window's thread (and,
    // under Wine, the Wine server and the X server) a redraw taken from the cores that repair:
    // at sixty a second those redraws made a 0.4 s repair about 12% slower on two cores.
    static constexpr std::chrono::milliseconds kProgressInterval{100};

    BackgroundRun(RepairSession session, Tell tell);
    // Cancels a run still going and waits for it: the session closes its files on the thread
    // that ran it.
    ~BackgroundRun();
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    // Starts the run on `threads` threads where the data file allows it.
    void Start(AfterError afterError, unsigned threads);
    // Asks the run to stop; it ends with nothing written. Safe from any thread.
    void Cancel() { cancel_.store(true, std::memory_order_relaxed); }
    // Blocks until the run has ended.
    void Wait();

    // The window has taken the last Progressed: the next may be told.
    void ProgressTaken() { progressTold_.store(false, std::memory_order_relaxed); }
    std::int64_t RowsRead() const { return rows_.load(std::memory_order_relaxed); }
    // The data file's size, taken before the run; nothing for a file without one.
    const std::optional<std::uint64_t>& DataFileSize() const { return size_; }
    // Where the copy goes.
    const std::string& CopyPath() const { return copyPath_; }

    // Once it has ended (Wait): how it ended, or the error that ended it (RunCancelled too)...
    RepairOutcome Outcome() const { return outcome_; }
    const std::exception_ptr& Error() const { return error_; }
    // ...whether it reached the data rows, what it replaced or left unread, the line of the data
    // file it had reached, and the line through which a copy was kept after an error.
    bool RowsBegan() const { return rowsBegan_; }
    const Damage& DamageDone() const { return damage_; }
    std::int64_t LineReached() const { return line_; }
    std::optional<std::int64_t> KeptThroughLine() const { return keptThrough_; }
    // The system's error code when the copy is in place but its folder could not be synced;
    // 0 when it was, or when there was nothing to sync.
    int FolderNotSynced() const { return folderNotSynced_; }

  private:
    class Observer;

    void Run(AfterError afterError, unsigned threads);
    void Say(RunEvent event);

    RepairSession session_;
    Tell tell_;
    std::optional<std::uint64_t> size_;
    std::string copyPath_;
    std::atomic<bool> cancel_{false};
    std::atomic<std::int64_t> rows_{0};
    std::atomic<bool> progressTold_{false};
    // Written by the run's thread, read once it has ended.
    RepairOutcome outcome_ = RepairOutcome::Completed;
    std::exception_ptr error_;
    bool rowsBegan_ = false;
    Damage damage_;
    std::int64_t line_ = 0;
    std::optional<std::int64_t> keptThrough_;
    int folderNotSynced_ = 0;
    std::thread thread_;
};

}  // namespace tolvex::window
