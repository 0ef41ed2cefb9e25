/*
 * Keeps one status line current on standard error from a thread of its own, and lets result lines
 * in between the redraws. A file's counters are registered when it starts and taken out when it
 * finishes; each draw adds those of the running files to the totals of the finished ones. One
 * mutex guards the list, the totals and the drawing, so the methods named Locked must be called
 * with it held. After Stop nothing more is drawn, but lines can still be printed.
 */
#include "progress_display.h"

#include <cmath>
#include <string_view>

#include "engine/damage.h"
#include "engine/repair_progress.h"
#include "platform/standard_streams.h"

namespace tolvex::cli {
namespace {

constexpr std::size_t kNameWidth = 24;
// A terminal that does not say its width is taken to have the width terminals start with.
constexpr int kAssumedColumns = 80;
constexpr auto kRedrawEvery = std::chrono::milliseconds(200);
// Clears from the cursor to the end of the line; every terminal in use understands it.
constexpr const char* kClearToEnd = "\r\x1b[K";

}  // namespace

// Divides by 1000, not 1024, until the value is below 1000 or the unit is TB: 12345678 becomes
// 12.345678 after two steps and prints as "12.3 MB". Larger sizes stay in TB, which keeps the
// index inside kUnits.
std::string FormatBytes(double bytes) {
    static constexpr const char* kUnits[] = {"B", "kB", "MB", "GB", "TB"};
    int unit = 0;
    while (bytes >= 1000.0 && unit < 4) {
        bytes /= 1000.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
    return text;
}

// Rounds before it splits, so the parts agree: 3909 gives 3909 / 3600 = 1, 65 % 60 = 5 and 3909 %
// 60 = 9, thus "1:05:09". Negative values count as zero.
std::string FormatDuration(double seconds) {
    auto total = static_cast<long long>(std::llround(std::max(seconds, 0.0)));
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                      total % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    }
    return text;
}

ProgressDisplay::ProgressDisplay(bool enabled, std::uint64_t totalBytes)
    : enabled_(enabled), totalBytes_(totalBytes), start_(std::chrono::steady_clock::now()) {
    if (enabled_) {
        thread_ = std::thread([this] { Loop(); });
    }
}

ProgressDisplay::~ProgressDisplay() {
    Stop();
}

void ProgressDisplay::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        stopping_ = true;
        ClearLocked();
    }
    // Outside the lock: Loop needs the mutex to wake, see stopping_ and return, so a join while
    // holding it would never end.
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ProgressDisplay::FileStarted(const std::string& name, const FileProgress* progress) {
    std::lock_guard lock(mutex_);
    active_.push_back({name, progress});
}

void ProgressDisplay::FileFinished(const FileProgress* progress) {
    std::lock_guard lock(mutex_);
    for (auto it = active_.begin(); it != active_.end(); ++it) {
        if (it->progress == progress) {
            // The final counts move to the totals under the same lock that drops the file, so no
            // draw counts it twice or misses it.
            finishedRows_ += progress->rows.load(std::memory_order_relaxed);
            finishedBytes_ += progress->bytes.load(std::memory_order_relaxed);
            active_.erase(it);
            return;
        }
    }
}

bool ProgressDisplay::PrintLine(std::FILE* stream, const std::string& line) {
    std::lock_guard lock(mutex_);
    ClearLocked();
    const bool told = std::fputs(line.c_str(), stream) >= 0 && std::fputc('\n', stream) != EOF &&
                      std::fflush(stream) == 0;
    if (enabled_ && !stopping_) {
        DrawLocked();
    }
    return told;
}

void ProgressDisplay::Loop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        DrawLocked();
        // The wait gives up the mutex, so files can be added and lines printed between draws;
        // Stop's notification ends it early.
        wake_.wait_for(lock, kRedrawEvery, [this] { return stopping_; });
    }
}

void ProgressDisplay::ClearLocked() {
    if (drawn_) {
        std::fputs(kClearToEnd, stderr);
        std::fflush(stderr);
        drawn_ = false;
    }
}

std::string LiveLine(const std::vector<std::string>& parts, std::size_t columns) {
    // The last column stays free: a line that fills it wraps on some terminals, and "\r" could
    // not undo that. Parts that do not fit are left out from the end, the least needed last.
    const std::size_t room = columns > 1 ? columns - 1 : 0;
    std::string line;
    for (const std::string& part : parts) {
        // With 20 columns room is 19: "a.csv" and "1,234 rows" make 5 + 2 + 10 = 17, and "12.3 MB"
        // would make 26, so the loop stops there.
        const std::string next = line.empty() ? part : line + "  " + part;
        if (next.size() > room) {
            break;
        }
        line = next;
    }
    if (line.empty() && !parts.empty()) {
        line = parts.front().substr(0, room);
    }
    return line;
}

void ProgressDisplay::DrawLocked() {
    std::int64_t rows = finishedRows_;
    std::uint64_t bytes = finishedBytes_;
    for (const Active& file : active_) {
        rows += file.progress->rows.load(std::memory_order_relaxed);
        bytes += file.progress->bytes.load(std::memory_order_relaxed);
    }
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::vector<std::string> parts;
    if (!active_.empty()) {
        // The file started last among those running. A name of 30 characters keeps its end: "..."
        // and the 21 from position 9 on, 24 in all.
        const std::string& name = active_.back().name;
        std::string shown =
            name.size() <= kNameWidth ? name : "..." + name.substr(name.size() - kNameWidth + 3);
        if (active_.size() > 1) {
            shown += " (+" + std::to_string(active_.size() - 1) + ")";
        }
        parts.push_back(shown);
    }
    parts.push_back(GroupedThousands(static_cast<std::uint64_t>(rows)) + " rows");
    std::string done = FormatBytes(static_cast<double>(bytes));
    if (totalBytes_ > 0) {
        done += " of " + FormatBytes(static_cast<double>(totalBytes_));
    }
    parts.push_back(done);
    // The rate is the average since the start, and needs some bytes so that the division below is
    // not by zero. With 50 MB of 200 MB done in 10 s it is 5 MB/s, and the remaining 150 MB take
    // "0:30".
    if (elapsed >= kRateSettlesSeconds && bytes > 0) {
        double rate = static_cast<double>(bytes) / elapsed;
        parts.push_back(FormatBytes(rate) + "/s");
        if (totalBytes_ > bytes) {
            parts.push_back(FormatDuration(static_cast<double>(totalBytes_ - bytes) / rate) +
                            " left");
        }
    }
    const std::size_t columns =
        static_cast<std::size_t>(platform::StandardErrorColumns().value_or(kAssumedColumns));
    std::fputs((kClearToEnd + LiveLine(parts, columns)).c_str(), stderr);
    std::fflush(stderr);
    drawn_ = true;
}

bool LiveLineWanted(bool onTerminal, const char* term) {
    if (!onTerminal) {
        return false;
    }
#ifdef _WIN32
    constexpr bool kTermRequired = false;
#else
    constexpr bool kTermRequired = true;
#endif
    // Tested before the string_view is built, which must not be given a null pointer.
    if (term == nullptr || *term == '\0') {
        return !kTermRequired;
    }
    return std::string_view(term) != "dumb";
}

}  // namespace tolvex::cli
