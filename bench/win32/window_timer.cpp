// window_timer: the Windows side of the Windows window's benchmark (bench/win32/run.sh). Timing
// from inside Wine, on the system's own clock, keeps the X display's tools and Wine's start-up of
// a helper out of the figures.
//
//   window_timer.exe window SAVE_DIALOG_TITLE COPY
//       With TolvexRecover.exe started on a data file: closes the About box, accepts the save
//       dialog's proposal (COPY, a name where nothing is yet), waits until the main window says
//       "Repaired: saved to ...", closes the window, and prints the milliseconds from the
//       acceptance to that line.
//   window_timer.exe run PROGRAM [ARGS...]
//       Runs a program, waits for it to end and prints the milliseconds it took, process start
//       included; exits 1 when it fails.
//
// Every wait gives up after two minutes (exit status 1), so a window that never comes cannot
// hold the benchmark for good.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr DWORD kGiveUpMs = 120000;
// How often a window is looked for. Reading the main window's texts takes its thread's time
// (each is a message it must answer), so they are read only once the copy is in place; until
// then the timer sleeps on its folder's changes, which asks nothing of the window and takes no
// core from the repair.
constexpr DWORD kPollMs = 5;

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return now;
}

std::wstring TextOf(HWND window) {
    // WM_GETTEXT reaches windows of another process; GetWindowTextW would not ask them.
    DWORD_PTR length = 0;
    if (!::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &length)) {
        return {};
    }
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                          SMTO_ABORTIFHUNG, 1000, &copied);
    text.resize(copied);
    return text;
}

// The shown top-level window with this title, once it is there; null after the wait.
HWND WaitForWindow(const wchar_t* title) {
    const ULONGLONG giveUp = ::GetTickCount64() + kGiveUpMs;
    while (::GetTickCount64() < giveUp) {
        HWND window = ::FindWindowW(nullptr, title);
        if (window != nullptr && ::IsWindowVisible(window)) {
            return window;
        }
        ::Sleep(kPollMs);
    }
    std::fwprintf(stderr, L"window_timer: no window \"%ls\" came\n", title);
    return nullptr;
}

// Waits until the window is the one the keyboard goes to, as a user waits before pressing a key.
bool WaitForForeground(HWND window) {
    const ULONGLONG giveUp = ::GetTickCount64() + kGiveUpMs;
    while (::GetTickCount64() < giveUp) {
        if (::GetForegroundWindow() == window) {
            return true;
        }
        ::Sleep(kPollMs);
    }
    std::fwprintf(stderr, L"window_timer: the save dialog never had the keyboard\n");
    return false;
}

struct LineSearch {
    const wchar_t* prefix;
    bool found = false;
};

BOOL CALLBACK FindLine(HWND control, LPARAM searching) {
    auto* search = reinterpret_cast<LineSearch*>(searching);
    if (::IsWindowVisible(control) && TextOf(control).rfind(search->prefix, 0) == 0) {
        search->found = true;
        return FALSE;
    }
    return TRUE;
}

bool WaitForLine(HWND window, const wchar_t* prefix) {
    const ULONGLONG giveUp = ::GetTickCount64() + kGiveUpMs;
    while (::GetTickCount64() < giveUp) {
        LineSearch search{prefix};
        ::EnumChildWindows(window, FindLine, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            return true;
        }
        ::Sleep(kPollMs);
    }
    std::fwprintf(stderr, L"window_timer: the window never said \"%ls...\"\n", prefix);
    return false;
}

// Presses a dialog's button as Enter or a click on it would.
void Press(HWND dialog, int button) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, button)));
}

// Waits until a file of this name is there, woken by each name created, removed or renamed in
// its folder rather than looking again and again.
bool WaitForFile(const wchar_t* path) {
    std::wstring folder(path);
    folder.erase(folder.find_last_of(L'\\') + 1);
    HANDLE changes =
        ::FindFirstChangeNotificationW(folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
    if (changes == INVALID_HANDLE_VALUE) {
        std::fwprintf(stderr, L"window_timer: cannot watch \"%ls\"\n", folder.c_str());
        return false;
    }
    const ULONGLONG giveUp = ::GetTickCount64() + kGiveUpMs;
    bool there = false;
    while (!there && ::GetTickCount64() < giveUp) {
        there = ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
        if (!there) {
            // Bounded, so that the give-up is still kept if a change were missed.
            ::WaitForSingleObject(changes, 100);
            ::FindNextChangeNotification(changes);
        }
    }
    ::FindCloseChangeNotification(changes);
    if (!there) {
        std::fwprintf(stderr, L"window_timer: no copy \"%ls\" came\n", path);
    }
    return there;
}

int TimeWindowRepair(const wchar_t* saveTitle, const wchar_t* copy) {
    HWND about = WaitForWindow(L"About");
    if (about == nullptr) {
        return 1;
    }
    Press(about, IDOK);
    HWND save = WaitForWindow(saveTitle);
    if (save == nullptr || !WaitForForeground(save)) {
        return 1;
    }
    HWND form = WaitForWindow(L"MainForm");
    if (form == nullptr) {
        return 1;
    }
    const LARGE_INTEGER accepted = Now();
    Press(save, IDOK);
    if (!WaitForFile(copy) || !WaitForLine(form, L"Repaired: saved to ")) {
        return 1;
    }
    const LARGE_INTEGER saved = Now();
    ::PostMessageW(form, WM_CLOSE, 0, 0);
    std::printf("%.1f\n", Milliseconds(accepted, saved));
    return 0;
}

// The command line after the first two words (this program and its mode), as Windows passes it.
const wchar_t* CommandAfterMode() {
    const wchar_t* rest = ::GetCommandLineW();
    for (int word = 0; word < 2; ++word) {
        bool quoted = false;
        while (*rest == L' ' || *rest == L'\t') {
            ++rest;
        }
        while (*rest != L'\0' && (quoted || (*rest != L' ' && *rest != L'\t'))) {
            if (*rest == L'"') {
                quoted = !quoted;
            }
            ++rest;
        }
    }
    while (*rest == L' ' || *rest == L'\t') {
        ++rest;
    }
    return rest;
}

int TimeCommand() {
    std::wstring command = CommandAfterMode();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const LARGE_INTEGER started = Now();
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &process)) {
        std::fwprintf(stderr, L"window_timer: cannot start %ls\n", command.c_str());
        return 1;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    const LARGE_INTEGER ended = Now();
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    if (status != 0) {
        std::fwprintf(stderr, L"window_timer: %ls ended with status %lu\n", command.c_str(),
                      status);
        return 1;
    }
    std::printf("%.1f\n", Milliseconds(started, ended));
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 4 && std::wcscmp(argv[1], L"window") == 0) {
        return TimeWindowRepair(argv[2], argv[3]);
    }
    if (argc >= 3 && std::wcscmp(argv[1], L"run") == 0) {
        return TimeCommand();
    }
    std::fprintf(stderr,
                 "usage: window_timer window SAVE_DIALOG_TITLE COPY\n"
                 "       window_timer run PROGRAM [ARGS...]\n");
    return 2;
}
