#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/fault_injection.h"

namespace tolvex::testing {

// Holds a run in the middle: the n-th call of a kind made off the thread that created the gate
// (by the run's threads) waits until the gate is opened, so that a test can act on the window
// while the run is certain to last. The n-th write of the copy comes after the rows before it
// have been counted, however many threads read the data file. Fails no call but, when `then`
// is given, the held one once it goes on (a disk that fills while the window is used). Opens by
// itself after a while, so that a test that goes wrong cannot hang.
class CallGate : public platform::FaultInjector {
  public:
    CallGate(platform::SystemCall call, int nth,
             std::optional<platform::InjectedFault> then = std::nullopt)
        : call_(call), nth_(nth), then_(then) {}

    std::optional<platform::InjectedFault> Before(platform::SystemCall call) override {
        if (call != call_ || std::this_thread::get_id() == creator_) {
            return std::nullopt;
        }
        std::unique_lock lock(mutex_);
        if (++calls_ == nth_) {
            reached_ = true;
            changed_.wait_for(lock, kLongest, [this] { return open_; });
            return then_;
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

    const platform::SystemCall call_;
    const int nth_;
    const std::optional<platform::InjectedFault> then_;
    const std::thread::id creator_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
    bool reached_ = false;
    bool open_ = false;
};

// Two gates at once: the run is held at the first, then, once it is opened, at the second.
class BothGates : public platform::FaultInjector {
  public:
    BothGates(CallGate& first, CallGate& second) : first_(first), second_(second) {}
    std::optional<platform::InjectedFault> Before(platform::SystemCall call) override {
        std::optional<platform::InjectedFault> fault = first_.Before(call);
        return fault ? fault : second_.Before(call);
    }

  private:
    CallGate& first_;
    CallGate& second_;
};

}  // namespace tolvex::testing
