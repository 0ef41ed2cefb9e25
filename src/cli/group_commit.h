#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "batch_stop.h"
#include "platform/files.h"

namespace tolvex::cli {

// Puts a batch's copies in place many at a time, on a thread of its own (platform::
// CommitTogether): each copy is handed over once it is written out, and the workers go on to
// their next files while the copies that wait are synced by one filesystem sync, put in place
// and their folders synced once. A lone copy is committed as the single form does. Whatever
// waits when the thread is free makes the next group, so groups grow with the rate copies come
// at, and a copy waits no longer than one group's sync.
//
// Every copy appears under its name whole or not at all, as one committed on its own: none is
// put in place before its bytes are on the disk, and a kill at any moment leaves each name with
// what it had or the whole copy.
class GroupCommit {
  public:
    struct Waiting {
        platform::OutputFile copy;
        // Once the copy is in place or has failed (`error`), with the error that kept its
        // folder from being synced; under BatchStop::HoldPlacing, so only quick bookkeeping.
        std::function<void(std::exception_ptr error, int folderNotSynced)> settled;
        // Then, without the hold: the result lines.
        std::function<void()> told;
    };

    // At most `mostWaiting` copies wait at a time, each holding two open files (the copy and
    // its folder); a worker with one more waits for room.
    GroupCommit(std::size_t mostWaiting, BatchStop& stop);
    // Commits what still waits.
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    void Add(Waiting waiting);
    // Commits what still waits and ends the thread.
    void Finish();

  private:
    void Loop();
    void Commit(std::vector<Waiting>& group);

    std::size_t mostWaiting_;
    BatchStop& stop_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Waiting> waiting_;
    bool finishing_ = false;
    std::thread thread_;
};

}  // namespace tolvex::cli
