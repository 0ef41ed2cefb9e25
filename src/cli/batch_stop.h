#pragma once

#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace tolvex::cli {

class RepairReport;

// How a batch with a report ends when SIGINT, SIGTERM or SIGHUP comes (a scheduler's cancel, a
// node drained, Ctrl+C): before the temporary files are removed and the program ends by the
// signal, its last words stop every copy from being put in place, wait for those going in
// place at that moment, and put the report in place with the records of every file done so
// far (RepairReport::CloseEarly). So the report lists every copy in place and no other, and the
// next run, with --skip-existing, takes up where this one ended.
//
// Without a report nothing needs saying: the signal ends the program at once, as the file
// layer has it (temporary_cleanup.h).
class BatchStop {
  public:
    // Arms the last words for `report`, when there is one; one batch at a time.
    explicit BatchStop(RepairReport* report);
    ~BatchStop();
    BatchStop(const BatchStop&) = delete;
    BatchStop& operator=(const BatchStop&) = delete;

    // Set once the last words began: every run stops (RunOptions::cancel).
    const std::atomic<bool>* Cancel() const { return &stopping_; }
    bool Stopping() const { return stopping_.load(); }
    // Held from the moment copies are put in place until their files are told done to the
    // report: the last words wait for it. Whoever holds it looks at Stopping() first, and puts
    // nothing in place once it is set.
    std::shared_lock<std::shared_mutex> HoldPlacing() {
        return std::shared_lock<std::shared_mutex>(placing_);
    }

  private:
    static void LastWords(int signal);

    RepairReport* report_;
    std::atomic<bool> stopping_{false};
    std::shared_mutex placing_;
};

}  // namespace tolvex::cli
