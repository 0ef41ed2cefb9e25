#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <exception>
#include <thread>

#include "engine/damage.h"
#include "engine/repair_session.h"

namespace tolvex::ui {

// Runs one repair session on a thread of its own, so that the window keeps painting while the
// rows are repaired. The run's few stages reach the window as queued signals; its rising row
// count is one atomic number that the window reads whenever it draws, so that a row costs the
// run a single store rather than a message to the window.
class TRepairThread : public QObject {
    Q_OBJECT

  public:
    explicit TRepairThread(RepairSession session);
    // Waits for a run still going: the session closes its files on the thread that ran it.
    ~TRepairThread() override;

    // Starts the run; Finished follows once both files are closed, however the run ended.
    void Start(AfterError afterError);
    // Blocks until the run has ended.
    void Wait();

    // The rows read so far; safe from any thread.
    std::int64_t RowsRead() const { return rows_.load(std::memory_order_relaxed); }
    // Whether the run reached the data rows, so that a count belongs to it.
    bool RowsStarted() const { return rowsStarted_.load(std::memory_order_acquire); }
    // Waits for the run, then returns its outcome or throws again the error that ended it.
    RepairOutcome Outcome();
    // What the run replaced or left unread; read it once the run has ended.
    const Damage& DamageDone() const { return damage_; }

  signals:
    // The data file passed its checks and the copy is being written.
    void RunStarted();
    // The first data row has been read.
    void FirstRowRead();
    // The run has ended and both files are closed.
    void Finished();

  private:
    class Progress;

    void Run(AfterError afterError);

    RepairSession session_;
    std::atomic<std::int64_t> rows_{0};
    std::atomic<bool> rowsStarted_{false};
    RepairOutcome outcome_ = RepairOutcome::Completed;
    Damage damage_;  // written by the run's thread only, read after it has ended
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace tolvex::ui
