// The Windows side of the file layer: the data file's sharing rule, the hidden temporary file
// that becomes the copy, file identity by volume and index, and names beyond the code page.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "injected_faults.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "temp_dir.h"

namespace tolvex::platform {
namespace {

using testing::NamesIn;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

void WriteAll(OutputFile& file, const std::string& text) {
    file.Write(text.data(), text.size());
}

std::wstring Wide(const std::string& path) {
    return NativePath(path).wstring();
}

// The input stays open through both attempts. Each attempt itself shares reading and writing, so a
// refusal can only come from the sharing that InputFile::Open allowed.
TEST(WindowsFiles, OthersMayReadTheDataFileButNotWriteIt) {
    TempDir dir;
    const std::string data = dir.File("Day1.csv");
    WriteBytes(data, "original\r\n");
    InputFile input = InputFile::Open(data);
    HANDLE writer =
        ::CreateFileW(Wide(data).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    // A missing file or a lack of rights would give an invalid handle too; only the code shows
    // that sharing was the reason.
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE) {
        ::CloseHandle(writer);
    }
    HANDLE reader =
        ::CreateFileW(Wide(data).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    ::CloseHandle(reader);
}

// Its name and hard links are in the contract test; here, the spellings Windows allows.
TEST(WindowsFiles, RefusesTheDataFileInAnyCaseAndWithBackslashes) {
    TempDir dir;
    const std::string data = dir.File("Day1.csv");
    WriteBytes(data, "original\r\n");
    InputFile input = InputFile::Open(data);
    std::string backslashes = data;
    for (char& c : backslashes) {
        c = c == '/' ? '\\' : c;
    }
    for (const std::string& name : {dir.File("DAY1.CSV"), backslashes}) {
        // Under Keep the name is taken as well, so the problem is compared and not only the
        // refusal: the data file has to be the reason given in both modes.
        for (auto existing : {ExistingFile::Replace, ExistingFile::Keep}) {
            try {
                OutputFile::Create(name, existing, &input);
                ADD_FAILURE() << "created " << name;
            } catch (const CannotCreate& e) {
                EXPECT_EQ(e.problem(), CreateProblem::IsDataFile) << name;
            }
        }
    }
    EXPECT_EQ(ReadBytes(data), "original\r\n");
}

TEST(WindowsFiles, TheCopyIsHiddenUntilItReplacesTheFileInOneStep) {
    TempDir dir;
    const std::string out = dir.File("out.csv");
    WriteBytes(out, "earlier copy");
    OutputFile file = OutputFile::Create(out, ExistingFile::Replace, nullptr);
    WriteAll(file, "new copy");
    EXPECT_EQ(ReadBytes(out), "earlier copy");
    // The hidden file's name is not known beforehand, so it is found as what remains once out.csv
    // is taken out. The count is asserted because begin() of an empty set points to nothing.
    std::set<std::string> names = NamesIn(dir.path());
    ASSERT_EQ(names.size(), 2u);
    names.erase("out.csv");
    const std::string hidden = dir.File(*names.begin());
    // Of one length whatever the copy's name, so that a long name can still be replaced.
    EXPECT_TRUE(names.begin()->starts_with(".tolvex-")) << *names.begin();
    // 8 characters of prefix and 20 more.
    EXPECT_EQ(names.begin()->size(), 28u) << *names.begin();
    EXPECT_NE(::GetFileAttributesW(Wide(hidden).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    file.Commit();
    EXPECT_EQ(ReadBytes(out), "new copy");
    EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"out.csv"}));
    // A rename keeps a file's attributes, so the hidden mark has to be gone from the finished
    // copy.
    EXPECT_EQ(::GetFileAttributesW(Wide(out).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// The Ctrl+C handler removes the hidden copy while the run still holds it open.
TEST(WindowsFiles, TheHiddenCopyCanBeRemovedWhileItIsWritten) {
    TempDir dir;
    OutputFile file = OutputFile::Create(dir.File("out.csv"), ExistingFile::Keep, nullptr);
    WriteAll(file, "partial");
    const std::set<std::string> names = NamesIn(dir.path());
    ASSERT_EQ(names.size(), 1u);
    // Windows deletes an open file only if every open handle on it shares deletion, so this also
    // tests how OutputFile opens its own.
    EXPECT_TRUE(::DeleteFileW(Wide(dir.File(*names.begin())).c_str())) << ::GetLastError();
    // Discard finds its file already deleted and must not throw. The folder is looked at
    // afterwards, since a deleted file can stay listed until its last handle is closed.
    file.Discard();
    EXPECT_TRUE(NamesIn(dir.path()).empty());
}

TEST(WindowsFiles, SaysWhyItCannotCreate) {
    TempDir dir;
    const std::string locked = dir.File("locked.csv");
    WriteBytes(locked, "read only");
    // Replace may overwrite an existing file, so the attribute is the only reason for a refusal
    // here. It is taken off again at the end because DeleteFileW refuses a read-only file.
    ASSERT_TRUE(::SetFileAttributesW(Wide(locked).c_str(), FILE_ATTRIBUTE_READONLY));
    const struct {
        std::string path;
        CreateProblem problem;
    } cases[] = {
        {dir.File("missing\\out.csv"), CreateProblem::NoSuchFolder},
        {locked, CreateProblem::ReadOnly},
    };
    for (const auto& c : cases) {
        try {
            OutputFile::Create(c.path, ExistingFile::Replace, nullptr);
            ADD_FAILURE() << "created " << c.path;
        } catch (const CannotCreate& e) {
            EXPECT_EQ(e.problem(), c.problem) << c.path << ": " << e.Detail();
        }
    }
    ::SetFileAttributesW(Wide(locked).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(locked), "read only");
}

TEST(WindowsFiles, NamesBeyondTheCodePageArriveWhole) {
    TempDir dir;
    // Each run of hex escapes ends at a character that is no hex digit (t, a space, a dot); a
    // letter from a to f there would be read as part of the escape.
    const std::string name = "Station \xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.csv";  // été 日本
    const std::string out = dir.File(name);
    OutputFile file = OutputFile::Create(out, ExistingFile::Keep, nullptr);
    WriteAll(file, "copy\r\n");
    file.Commit();
    EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{name}));
    InputFile input = InputFile::Open(out);
    char buffer[16];
    // 4 letters, CR and LF make 6 bytes; a line end translated on the way out or in would change
    // the count.
    EXPECT_EQ(input.Read(buffer, sizeof buffer), 6u);
    EXPECT_EQ(std::string(buffer, 6), "copy\r\n");
    EXPECT_EQ(input.Size(), 6u);
}

TEST(WindowsFiles, OneEntryHasOneKeyWhateverTheSpellingAndCase) {
    TempDir dir;
    std::filesystem::create_directory(NativePath(dir.File("Sub")));
    // No x.csv is ever created: a key can be had for a name before its file exists.
    const EntryKey key = KeyOfEntry(dir.File("Sub/x.csv"));
    for (const std::string& spelling :
         {dir.File("sub\\X.CSV"), dir.File("Sub/./x.csv"), dir.File("Sub\\..\\sub\\x.csv")}) {
        EXPECT_TRUE(KeyOfEntry(spelling) == key) << spelling;
    }
    EXPECT_FALSE(KeyOfEntry(dir.File("Sub/y.csv")) == key);
}

TEST(WindowsFiles, AFullDiskIsTheSystemsOwnCode) {
    TempDir dir;
    OutputFile file = OutputFile::Create(dir.File("out.csv"), ExistingFile::Keep, nullptr);
    // Declared before the scope that uses it, and so destroyed after it. Both come after Create,
    // so the fault cannot strike there.
    testing::FaultSchedule full(SystemCall::Write, 1, {ERROR_DISK_FULL});
    testing::ScopedFaults faults(full);
    try {
        WriteAll(file, "copy");
        ADD_FAILURE() << "wrote to a full disk";
    } catch (const IoFailure& e) {
        // ERROR_DISK_FULL is 112. The failure has to come out of Write itself, not wait for
        // Commit.
        EXPECT_STREQ(e.what(), "I/O error 112");
    }
}

}  // namespace
}  // namespace tolvex::platform
