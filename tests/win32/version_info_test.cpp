// The About box's build number, read from a program's own version resource.

#include "version_info.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_conversion_win32.h"
#include "temp_dir.h"

namespace tolvex::win32 {
namespace {

using platform::WideFromUtf8;

std::wstring RecoverProgram() {
    return WideFromUtf8(TOLVEX_RECOVER_PROGRAM);
}

TEST(ReadFileVersion, ReadsTheProgramsFileVersion) {
    EXPECT_EQ(ReadFileVersion(RecoverProgram()), std::wstring(L"1.0.0.4"));
    EXPECT_EQ(BuildCaption(ReadFileVersion(RecoverProgram())), L"Build 1.0.0.4");
}

// The wide calls take any name: a folder whose name lies outside every 8-bit code page.
TEST(ReadFileVersion, ReadsAProgramInAFolderOutsideTheCodePage) {
    testing::TempDir folder;
    const std::string inside = folder.File("Pr\xC3\xB8ve \xCE\xA9 \xE8\xA9\xA6\xE9\xA8\x93");
    ASSERT_TRUE(::CreateDirectoryW(WideFromUtf8(inside).c_str(), nullptr));
    const std::wstring copy = WideFromUtf8(inside + "/TolvexRecover.exe");
    ASSERT_TRUE(::CopyFileW(RecoverProgram().c_str(), copy.c_str(), TRUE));
    EXPECT_EQ(ReadFileVersion(copy), std::wstring(L"1.0.0.4"));
    ::DeleteFileW(copy.c_str());
    ::RemoveDirectoryW(WideFromUtf8(inside).c_str());
}

// "Build ?.??" stays for a program whose resource has no US English, Windows Latin-1 block
// (this test program's has a German one only), for a file without any version resource, and
// for a file that is not there.
TEST(ReadFileVersion, GivesNothingWithoutTheBlock) {
    const std::wstring self = ProgramPath();
    DWORD ignored = 0;
    ASSERT_GT(::GetFileVersionInfoSizeW(self.c_str(), &ignored), 0u) << "no resource at all";
    EXPECT_EQ(ReadFileVersion(self), std::nullopt);
    EXPECT_EQ(BuildCaption(ReadFileVersion(self)), L"Build ?.??");

    EXPECT_EQ(ReadFileVersion(WideFromUtf8(TOLVEX_EXAMPLES "/Day1.csv")), std::nullopt);
    EXPECT_EQ(ReadFileVersion(L"Z:\\no such folder\\TolvexRecover.exe"), std::nullopt);
}

// What Windows shows in a program's properties, read back from both programs as Windows reads
// it: every value of the US English, Windows Latin-1 block, and the fixed versions.
TEST(VersionResource, NamesBothProgramsTheirVersionMakerAndCopyright) {
    const struct {
        const char* program;
        const wchar_t* fileName;
        const wchar_t* description;
    } programs[] = {
        {TOLVEX_RECOVER_PROGRAM, L"TolvexRecover.exe", L"Tolvex Data Recovery app"},
        {TOLVEX_REPAIR_PROGRAM, L"tolvex-repair.exe", L"Tolvex Data Recovery app, command line"},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.program);
        const std::wstring path = WideFromUtf8(p.program);
        DWORD ignored = 0;
        std::vector<unsigned char> block(::GetFileVersionInfoSizeW(path.c_str(), &ignored));
        ASSERT_FALSE(block.empty()) << "no version resource";
        ASSERT_TRUE(
            ::GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
        const auto value = [&](const std::wstring& name) {
            void* text = nullptr;
            UINT length = 0;
            const std::wstring query = L"\\StringFileInfo\\040904E4\\" + name;
            if (!::VerQueryValueW(block.data(), query.c_str(), &text, &length) || text == nullptr) {
                return std::wstring(L"(none)");
            }
            return std::wstring(static_cast<const wchar_t*>(text));
        };
        EXPECT_EQ(value(L"FileVersion"), L"1.0.0.4");
        EXPECT_EQ(value(L"ProductVersion"), L"1.0.0.4");
        EXPECT_EQ(value(L"CompanyName"), L"Tolvex Instruments");
        EXPECT_EQ(value(L"FileDescription"), p.description);
        EXPECT_EQ(value(L"LegalCopyright"), L"Copyright \u00A9 2026 Tolvex Instruments");
        EXPECT_EQ(value(L"OriginalFilename"), p.fileName);
        EXPECT_EQ(value(L"ProductName"), L"Tolvex Data Recovery app");
        void* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", &fixed, &length));
        const auto* versions = static_cast<const VS_FIXEDFILEINFO*>(fixed);
        EXPECT_EQ(versions->dwFileVersionMS, 0x00010000u);
        EXPECT_EQ(versions->dwFileVersionLS, 0x00000004u);
        EXPECT_EQ(versions->dwProductVersionMS, 0x00010000u);
        EXPECT_EQ(versions->dwProductVersionLS, 0x00000004u);
    }
}

TEST(ProgramPath, NamesThisProgram) {
    const std::wstring path = ProgramPath();
    ASSERT_GT(path.size(), 15u);
    EXPECT_EQ(path.substr(path.size() - 15), L"win32_tests.exe");
}

}  // namespace
}  // namespace tolvex::win32
