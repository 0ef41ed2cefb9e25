#include "window_mailbox.h"

#include <utility>

namespace tolvex::win32 {

void WindowMailbox::SetWindow(HWND window) {
    std::lock_guard<std::mutex> lock(mutex_);
    window_ = window;
    if (window == nullptr) {
        queued_.clear();
    }
}

void WindowMailbox::Post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (window_ == nullptr) {
        return;
    }
    queued_.push_back(std::move(work));
    ::PostMessageW(window_, kMessage, 0, 0);
}

void WindowMailbox::RunPosted() {
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (queued_.empty()) {
                return;
            }
            work = std::move(queued_.front());
            queued_.pop_front();
        }
        // Outside the lock: the work may post more, or open a modal box whose loop brings the
        // next message here again.
        work();
    }
}

}  // namespace tolvex::win32
