#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <vector>

#include "platform/fault_injection.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace tolvex::testing {

// The system's own codes for the faults the tests inject, and the messages users see for them.
#ifdef _WIN32
inline constexpr int kDiskFull = ERROR_DISK_FULL;
inline constexpr int kDeviceFailure = ERROR_CRC;
inline constexpr int kNotFound = ERROR_FILE_NOT_FOUND;
#else
inline constexpr int kDiskFull = ENOSPC;
inline constexpr int kDeviceFailure = EIO;
inline constexpr int kNotFound = ENOENT;
#endif

// Fails chosen system calls of the file layer and counts every call: Fail(call, n, fault)
// makes the n-th call of that kind (counting from 1) fail with `fault`; every other call runs
// for real. Calls may come from several threads at once (the pieces of a run): each is counted
// once, and exactly one of them is the n-th.
class FaultSchedule : public platform::FaultInjector {
  public:
    FaultSchedule() = default;
    FaultSchedule(platform::SystemCall call, int nth, platform::InjectedFault fault) {
        Fail(call, nth, fault);
    }
    FaultSchedule(const FaultSchedule& other) : faults_(other.faults_) {
        for (std::size_t i = 0; i < counts_.size(); ++i) {
            counts_[i] = other.counts_[i].load();
        }
    }
    FaultSchedule& Fail(platform::SystemCall call, int nth, platform::InjectedFault fault) {
        faults_.push_back({call, nth, fault});
        return *this;
    }
    std::optional<platform::InjectedFault> Before(platform::SystemCall call) override {
        const int seen = ++counts_[static_cast<std::size_t>(call)];
        for (const Planned& planned : faults_) {
            if (planned.call == call && planned.nth == seen) {
                return planned.fault;
            }
        }
        return std::nullopt;
    }
    // How many calls of a kind were made.
    int Count(platform::SystemCall call) const { return counts_[static_cast<std::size_t>(call)]; }

  private:
    struct Planned {
        platform::SystemCall call;
        int nth;
        platform::InjectedFault fault;
    };
    std::vector<Planned> faults_;
    std::array<std::atomic<int>, 6> counts_{};
};

// Installs an injector for the life of the object.
class ScopedFaults {
  public:
    explicit ScopedFaults(platform::FaultInjector& injector) { platform::InjectFaults(&injector); }
    ~ScopedFaults() { platform::InjectFaults(nullptr); }
    ScopedFaults(const ScopedFaults&) = delete;
    ScopedFaults& operator=(const ScopedFaults&) = delete;
};

}  // namespace tolvex::testing
