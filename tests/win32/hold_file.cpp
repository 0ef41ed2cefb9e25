// Holds a file open as another program would, for the Windows tests of files held open:
//
//   hold_file MODE PATH [PROGRAM ARGUMENT...]
//
// MODE is how the file is held: "exclusive" (reading and writing, sharing nothing: a
// spreadsheet holding it), "writer" (writing, sharing reading: a logger writing it) or
// "reader" (reading, sharing reading and writing but not deleting: a viewer). With a PROGRAM,
// runs it while the file is held, its standard streams this program's, and ends with its exit
// status. Without one, prints "held" once the file is held and holds it until its standard
// input ends. Ends with status 125 when the file cannot be held or the program not started.

#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// One argument as the C runtime splits a command line back: quoted when it holds a blank or a
// quote, its quotes and the backslashes before them escaped.
std::wstring Quoted(std::wstring_view argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring_view::npos) {
        return std::wstring(argument);
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

HANDLE Hold(std::wstring_view mode, const wchar_t* path) {
    DWORD access = 0;
    DWORD share = 0;
    if (mode == L"exclusive") {
        access = GENERIC_READ | GENERIC_WRITE;
    } else if (mode == L"writer") {
        access = GENERIC_WRITE;
        share = FILE_SHARE_READ;
    } else if (mode == L"reader") {
        access = GENERIC_READ;
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    } else {
        return INVALID_HANDLE_VALUE;
    }
    return ::CreateFileW(path, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
}

int RunWhileHeld(int count, wchar_t** arguments) {
    std::wstring command;
    for (int i = 0; i < count; ++i) {
        command += (i == 0 ? L"" : L" ") + Quoted(arguments[i]);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &process)) {
        std::fprintf(stderr, "hold_file: cannot start the program: error %lu\n", ::GetLastError());
        return 125;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fputs("usage: hold_file exclusive|writer|reader PATH [PROGRAM ARGUMENT...]\n", stderr);
        return 125;
    }
    HANDLE held = Hold(argv[1], argv[2]);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_file: cannot hold the file: error %lu\n", ::GetLastError());
        return 125;
    }
    int status = 0;
    if (argc > 3) {
        status = RunWhileHeld(argc - 3, argv + 3);
    } else {
        std::puts("held");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
    }
    ::CloseHandle(held);
    return status;
}
