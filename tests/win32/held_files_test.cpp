// The real tolvex-repair.exe among other programs: its data file or its copy held open as a
// logger, a spreadsheet or a viewer would hold it (hold_file.exe), a read-only copy, and
// Windows' device names as the copy. Each case says what it prints, how it ends and what the
// files hold afterwards.

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sample_files.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::NamesIn;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

using testing::kRepairedSample;
using testing::kSample;
const std::string kHeld =
    " is open in another program (it is being written, or a spreadsheet holds it): close it and "
    "try again";

std::wstring Wide(const std::string& text) {
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          size);
    return wide;
}

std::wstring Quoted(const std::string& argument) {
    return L"\"" + Wide(argument) + L"\"";
}

struct ProgramEnd {
    DWORD status = 0;
    std::string out;
    std::string err;
};

// Runs `command` in `folder`, its output and errors caught in files there.
ProgramEnd RunIn(const TempDir& folder, const std::vector<std::string>& command) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const std::string outPath = folder.File("run.out");
    const std::string errPath = folder.File("run.err");
    HANDLE out = ::CreateFileW(Wide(outPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                               CREATE_ALWAYS, 0, nullptr);
    HANDLE err = ::CreateFileW(Wide(errPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                               CREATE_ALWAYS, 0, nullptr);
    std::wstring line;
    for (const std::string& argument : command) {
        line += (line.empty() ? L"" : L" ") + Quoted(argument);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    ProgramEnd run;
    const std::wstring where = Wide(folder.path());
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, where.c_str(),
                         &startup, &process)) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::GetExitCodeProcess(process.hProcess, &run.status);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    } else {
        ADD_FAILURE() << "cannot start " << command[0] << ": error " << ::GetLastError();
    }
    ::CloseHandle(out);
    ::CloseHandle(err);
    // The C runtime writes its line ends as CR LF: compared here as they are meant.
    for (auto [path, text] : {std::pair{outPath, &run.out}, std::pair{errPath, &run.err}}) {
        for (char c : ReadBytes(path)) {
            if (c != '\r') {
                *text += c;
            }
        }
    }
    ::DeleteFileW(Wide(outPath).c_str());
    ::DeleteFileW(Wide(errPath).c_str());
    return run;
}

// A failure: 1, or 75 for one that may pass on a retry.
bool IsFailure(DWORD status) {
    return status == 1 || status == 75;
}

TEST(HeldFiles, AFileAnotherProgramHoldsIsSaidSoAndNothingIsLost) {
    const struct {
        const char* name;
        const char* mode;  // how the other program holds it
        bool holdsCopy;    // the copy rather than the data file
        bool repaired;     // else it fails with the held file's words
    } cases[] = {
        {"a logger writes the data file", "writer", false, false},
        {"a spreadsheet holds the data file", "exclusive", false, false},
        {"a viewer reads the data file", "reader", false, true},
        {"a spreadsheet holds the earlier copy", "exclusive", true, false},
        {"a viewer reads the earlier copy", "reader", true, false},
        {"a logger writes the earlier copy", "writer", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir.File("Day1.csv"), ReadBytes(kSample));
        WriteBytes(dir.File("out.csv"), "an earlier copy\r\n");
        const std::string held = c.holdsCopy ? "out.csv" : "Day1.csv";
        const ProgramEnd run = RunIn(dir, {TOLVEX_HOLD_FILE, c.mode, held, TOLVEX_REPAIR_PROGRAM,
                                           "Day1.csv", "-o", "out.csv", "--force"});
        EXPECT_EQ(ReadBytes(dir.File("Day1.csv")), ReadBytes(kSample));
        EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"Day1.csv", "out.csv"}));
        if (c.repaired) {
            EXPECT_EQ(run.status, 0u) << run.err;
            EXPECT_EQ(ReadBytes(dir.File("out.csv")), ReadBytes(kRepairedSample));
            continue;
        }
        EXPECT_TRUE(IsFailure(run.status)) << run.status << ": " << run.err;
        // Said as what it is, with no line of the data file blamed and no error number.
        EXPECT_EQ(run.err, "failed Day1.csv: " + held + kHeld + ".\n");
        EXPECT_EQ(ReadBytes(dir.File("out.csv")), "an earlier copy\r\n");
    }
}

TEST(HeldFiles, AReadOnlyCopyIsSaidToBeReadOnly) {
    TempDir dir;
    WriteBytes(dir.File("Day1.csv"), ReadBytes(kSample));
    WriteBytes(dir.File("out.csv"), "an earlier copy\r\n");
    ASSERT_TRUE(::SetFileAttributesW(Wide(dir.File("out.csv")).c_str(), FILE_ATTRIBUTE_READONLY));
    const ProgramEnd run =
        RunIn(dir, {TOLVEX_REPAIR_PROGRAM, "Day1.csv", "-o", "out.csv", "--force"});
    EXPECT_EQ(run.status, 1u);
    EXPECT_EQ(run.err, "failed Day1.csv: Cannot create out.csv: it is read-only.\n");
    ::SetFileAttributesW(Wide(dir.File("out.csv")).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(dir.File("out.csv")), "an earlier copy\r\n");
}

// A device name is the device, in any folder: written in place as the null device is on Linux,
// or, where the system will not open it, refused with a plain reason; never "error 0". The
// Wine folder of the tests leads the ports (COM1, AUX, LPT1, PRN) to the null device.
TEST(DeviceNames, AreWrittenInPlaceOrRefusedWithTheSystemsReason) {
    TempDir dir;
    WriteBytes(dir.File("Day1.csv"), ReadBytes(kSample));
    for (const char* device : {"NUL", "nul.csv", "AUX", "COM1", "lpt1", "PRN.csv", "CON"}) {
        SCOPED_TRACE(device);
        const ProgramEnd run = RunIn(dir, {TOLVEX_REPAIR_PROGRAM, "Day1.csv", "-o", device});
        if (run.status == 0) {
            EXPECT_NE(run.out.find(device), std::string::npos) << run.out;
        } else {
            // A console that Wine cannot give a program started without one, for instance.
            EXPECT_EQ(run.status, 1u);
            EXPECT_EQ(run.err.find("failed Day1.csv: Cannot create " + std::string(device) +
                                   ": it is a device that cannot be written ("),
                      0u)
                << run.err;
        }
        EXPECT_EQ(run.err.find("error 0"), std::string::npos) << run.err;
        EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"Day1.csv"});
    }
    // NUL as a whole path, and given through the device folder.
    for (const std::string& device : {dir.File("NUL"), std::string("\\\\.\\NUL")}) {
        const ProgramEnd run = RunIn(dir, {TOLVEX_REPAIR_PROGRAM, "Day1.csv", "-o", device});
        EXPECT_EQ(run.status, 0u) << device << ": " << run.err;
    }
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"Day1.csv"});
}

}  // namespace
}  // namespace tolvex
