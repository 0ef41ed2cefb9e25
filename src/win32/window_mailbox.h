#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

namespace tolvex::win32 {

// Work sent to a window's thread from any other: each piece is queued and the window is sent
// one message for it, on which it runs what is queued (RunPosted). Work posted once the window
// is gone is dropped.
class WindowMailbox {
  public:
    // The message a window receives when work waits for it.
    static constexpr UINT kMessage = WM_APP + 1;

    explicit WindowMailbox(HWND window = nullptr) : window_(window) {}
    void SetWindow(HWND window);

    // From any thread.
    void Post(std::function<void()> work);
    // On the window's thread, on kMessage: runs everything posted so far, in order.
    void RunPosted();

  private:
    std::mutex mutex_;
    HWND window_;
    std::deque<std::function<void()>> queued_;
};

}  // namespace tolvex::win32
