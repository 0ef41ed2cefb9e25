#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/fault_injection.h"

namespace tolvex::ui::testing {

// Holds a run in the middle: the n-th read of the data file made off the thread that created
// the gate (the run's own thread) waits until the gate is opened, so that a test can act on the
// window while the run is certain to last. Never fails a call. Opens by itself after a while,
// so that a test that goes wrong cannot hang.
class ReadGate : public platform::FaultInjector {
  public:
    explicit ReadGate(int nthRead) : nth_(nthRead) {}

    std::optional<platform::InjectedFault> Before(platform::SystemCall call) override {
        if (call != platform::SystemCall::Read || std::this_thread::get_id() == creator_) {
            return std::nullopt;
        }
        std::unique_lock lock(mutex_);
        if (++reads_ == nth_) {
            reached_ = true;
            changed_.wait_for(lock, kLongest, [this] { return open_; });
        }
        return std::nullopt;
    }

    // Whether the run is waiting at the gate (or has passed it).
    bool Reached() {
        std::lock_guard lock(mutex_);
        return reached_;
    }
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }

  private:
    static constexpr std::chrono::seconds kLongest{20};

    const int nth_;
    const std::thread::id creator_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable changed_;
    int reads_ = 0;
    bool reached_ = false;
    bool open_ = false;
};

}  // namespace tolvex::ui::testing
