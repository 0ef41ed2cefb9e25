/*
 * Gathers written copies from many workers and commits them in groups on one thread. Add queues a
 * copy under the mutex; Loop takes the whole queue in one swap and hands it to Commit. One
 * condition variable signals both room and work, so each change wakes all waiters.
 */
#include "group_commit.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace tolvex::cli {

GroupCommit::GroupCommit(std::size_t mostWaiting, BatchStop& stop)
    : mostWaiting_(std::max<std::size_t>(mostWaiting, 1)), stop_(stop) {
    try {
        thread_ = std::thread([this] { Loop(); });
    } catch (const std::system_error&) {
        // No thread to be had (an address-space limit): each copy is committed as it comes.
    }
}

GroupCommit::~GroupCommit() {
    Finish();
}

void GroupCommit::Add(Waiting waiting) {
    // Without a thread, the caller commits its own copy and returns only once that is over.
    if (!thread_.joinable()) {
        std::vector<Waiting> alone;
        alone.push_back(std::move(waiting));
        Commit(alone);
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.size() < mostWaiting_; });
    waiting_.push_back(std::move(waiting));
    changed_.notify_all();
}

void GroupCommit::Finish() {
    {
        std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void GroupCommit::Loop() {
    for (;;) {
        std::vector<Waiting> group;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !waiting_.empty() || finishing_; });
            // Finishing ends the loop only when the queue is empty, so copies still waiting get a
            // last group.
            if (waiting_.empty()) {
                return;
            }
            group.swap(waiting_);
        }
        changed_.notify_all();
        Commit(group);
    }
}

void GroupCommit::Commit(std::vector<Waiting>& group) {
    {
        std::shared_lock placing = stop_.HoldPlacing();
        // On a stop, neither settled nor told is called for the group.
        if (stop_.Stopping()) {
            return;  // the copies are discarded with the group
        }
        std::vector<platform::OutputFile*> copies;
        for (Waiting& waiting : group) {
            copies.push_back(&waiting.copy);
        }
        const std::vector<std::exception_ptr> errors = platform::CommitTogether(copies);
        // Errors match the group by index; a failed copy reports 0 for its folder.
        for (std::size_t i = 0; i < group.size(); ++i) {
            group[i].settled(errors[i], errors[i] ? 0 : group[i].copy.FolderNotSynced());
        }
    }
    for (Waiting& waiting : group) {
        waiting.told();
    }
}

}  // namespace tolvex::cli
