// Work sent to a window's thread from the run's thread arrives there, in order, and none after
// the window is gone.

#include "window_mailbox.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tolvex::win32 {
namespace {

// Posts a hundred numbered items from a second thread and checks that the window's own thread runs
// them in order. The window procedure answers kMessage by calling RunPosted on the mailbox whose
// pointer is in the window's user data, so that pointer must be set before such a message is
// dispatched. The test pumps messages itself, after the posting thread has ended.
LRESULT CALLBACK MailboxWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WindowMailbox::kMessage) {
        reinterpret_cast<WindowMailbox*>(::GetWindowLongPtrW(window, GWLP_USERDATA))->RunPosted();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

TEST(WindowMailbox, RunsPostedWorkOnTheWindowsThreadInOrder) {
    WNDCLASSW kind{};
    kind.lpfnWndProc = MailboxWindow;
    kind.hInstance = ::GetModuleHandleW(nullptr);
    kind.lpszClassName = L"MailboxTest";
    ::RegisterClassW(&kind);
    HWND window = ::CreateWindowW(L"MailboxTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  kind.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    WindowMailbox mailbox(window);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&mailbox));

    const DWORD windowThread = ::GetCurrentThreadId();
    std::vector<int> arrived;
    bool allOnTheWindowsThread = true;
    std::thread run([&] {
        for (int i = 0; i < 100; ++i) {
            mailbox.Post([&, i] {
                arrived.push_back(i);
                allOnTheWindowsThread &= ::GetCurrentThreadId() == windowThread;
            });
        }
    });
    // Post must return without waiting for its work, since this thread dispatches nothing until
    // the join is over.
    run.join();
    MSG message{};
    // The size is tested first because GetMessageW blocks on an empty queue and would hang after
    // the last item.
    while (arrived.size() < 100 && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::DispatchMessageW(&message);
    }
    ASSERT_EQ(arrived.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(arrived[i], i);
    }
    EXPECT_TRUE(allOnTheWindowsThread);

    // Once the window is gone, nothing more is queued or run.
    mailbox.SetWindow(nullptr);
    mailbox.Post([&] { arrived.push_back(-1); });
    // Called directly, as messages are no longer pumped: an item that Post had kept would add its
    // -1 here.
    mailbox.RunPosted();
    EXPECT_EQ(arrived.size(), 100u);
    ::DestroyWindow(window);
}

}  // namespace
}  // namespace tolvex::win32
