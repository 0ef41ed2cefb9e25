#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "file_repair.h"

namespace tolvex::cli {

// The live line on standard error while files are repaired: the file being repaired, rows,
// bytes done of the total, rate and time left, redrawn a few times a second. When disabled
// (standard error not a terminal, TERM unset or "dumb", or --quiet) it draws nothing and only
// passes result lines through.
// Result lines go through it so that they never land in the middle of the live line.
class ProgressDisplay {
  public:
    // `totalBytes` is the size of all inputs that have one (standard input has none).
    ProgressDisplay(bool enabled, std::uint64_t totalBytes);
    ~ProgressDisplay();
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    // `progress` must outlive the matching FileFinished.
    void FileStarted(const std::string& name, const FileProgress* progress);
    void FileFinished(const FileProgress* progress);
    // Prints a whole line to `stream`, clearing the live line first; false when the line
    // could not be written (a full disk, a closed pipe).
    bool PrintLine(std::FILE* stream, const std::string& line);
    // Stops redrawing and clears the live line.
    void Stop();

  private:
    struct Active {
        std::string name;
        const FileProgress* progress;
    };
    void Loop();
    void DrawLocked();
    void ClearLocked();

    bool enabled_;
    std::uint64_t totalBytes_;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool drawn_ = false;
    std::vector<Active> active_;
    std::int64_t finishedRows_ = 0;
    std::uint64_t finishedBytes_ = 0;
    std::thread thread_;
};

// Whether the live line is drawn, given whether standard error is a terminal and its TERM
// (nullptr when unset). A terminal must say it can redraw a line: an unset or empty TERM (a
// service, a job started without one) and "dumb" (an editor's shell window, a serial console)
// would show every redraw as text of its own. A Windows console sets no TERM and redraws
// lines: there only "dumb" turns the line off.
bool LiveLineWanted(bool onTerminal, const char* term);

// The live line from its parts (the file, rows, bytes, rate, time left), as many of them as fit
// in a terminal `columns` wide, two spaces apart.
std::string LiveLine(const std::vector<std::string>& parts, std::size_t columns);
// "12.3 MB", "1.5 GB": sizes the way the live line shows them.
std::string FormatBytes(double bytes);
// "1:05:09", "4:07", "0:03": a duration in whole seconds.
std::string FormatDuration(double seconds);

}  // namespace tolvex::cli
