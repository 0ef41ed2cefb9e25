// The system's file dialogs as the window asks for them: title, folder, proposal, filter,
// default extension, the read-only box hidden and a frame the user can resize.

#include "file_dialog.h"

#include <windows.h>
// After windows.h:
#include <dlgs.h>

#include <gtest/gtest.h>

#include "form_probe.h"
#include "platform/text_conversion_win32.h"
#include "temp_dir.h"

namespace tolvex::win32 {
namespace {

using platform::WideFromUtf8;
using testing::NameField;
using testing::TextOf;
using testing::WithModalBox;

// Answers the dialog with `name` as if typed, then OK.
void Answer(HWND dialog, const std::wstring& name) {
    ::SetWindowTextW(NameField(dialog), name.c_str());
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
}

class FileDialogTest : public ::testing::Test {
  protected:
    tolvex::testing::TempDir folder;
    std::wstring Folder() const {
        std::wstring path = WideFromUtf8(folder.path());
        for (wchar_t& c : path) {
            c = c == L'/' ? L'\\' : c;
        }
        return path;
    }
};

TEST_F(FileDialogTest, OpenDialogShowsItsTitleInTheFolderAndTakesAnyName) {
    window::FileDialogRequest open;
    open.title = "Select a file to be repaired";
    open.folder = platform::Utf8FromWide(Folder());
    std::optional<std::wstring> chosen;
    const bool seen =
        WithModalBox([&] { chosen = ShowFileDialog(nullptr, open); },
                     [&](HWND dialog) {
                         EXPECT_EQ(TextOf(dialog), L"Select a file to be repaired");
                         const LONG_PTR style = ::GetWindowLongPtrW(dialog, GWL_STYLE);
                         EXPECT_TRUE(style & WS_THICKFRAME) << "resizable";
                         HWND readOnly = ::GetDlgItem(dialog, chx1);
                         EXPECT_TRUE(readOnly == nullptr || !::IsWindowVisible(readOnly));
                     },
                     // Unless it must exist, a name that is not there is taken too.
                     [&](HWND dialog) { Answer(dialog, L"Not there.csv"); });
    EXPECT_TRUE(seen);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, Folder() + L"\\Not there.csv");
}

// The box a dialog opens over itself, closed as it opens and remembered by its text.
HWND refusedDialog = nullptr;
std::wstring refusal;

BOOL CALLBACK CloseBoxOverDialog(HWND window, LPARAM) {
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    if (window != refusedDialog && ::IsWindowVisible(window) && std::wstring(name) == L"#32770") {
        refusal = TextOf(window);
        ::EnumChildWindows(
            window,
            [](HWND child, LPARAM) {
                refusal += L"\n" + TextOf(child);
                return TRUE;
            },
            0);
        ::PostMessageW(window, WM_COMMAND, IDOK, 0);
        return FALSE;
    }
    return TRUE;
}

void CALLBACK LookForBoxOverDialog(HWND, UINT, UINT_PTR, DWORD) {
    ::EnumThreadWindows(::GetCurrentThreadId(), CloseBoxOverDialog, 0);
}

// Where a file must exist, a name that names none is refused by the dialog itself, which says
// so and stays open for another name.
TEST_F(FileDialogTest, OpenDialogThatMustFindTheFileRefusesANameThatNamesNone) {
    window::FileDialogRequest open;
    open.title = "Select a file to be repaired";
    open.folder = platform::Utf8FromWide(Folder());
    open.mustExist = true;
    std::optional<std::wstring> chosen;
    bool stayedOpen = false;
    const bool seen = WithModalBox([&] { chosen = ShowFileDialog(nullptr, open); }, [](HWND) {},
                                   [&](HWND dialog) {
                                       refusedDialog = dialog;
                                       refusal.clear();
                                       const UINT_PTR timer =
                                           ::SetTimer(nullptr, 0, 20, LookForBoxOverDialog);
                                       Answer(dialog, L"Not there.csv");
                                       ::KillTimer(nullptr, timer);
                                       stayedOpen = ::IsWindowVisible(dialog) != FALSE;
                                       ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                                   });
    EXPECT_TRUE(seen);
    EXPECT_TRUE(stayedOpen);
    // "File does not exist" (Wine), "File not found" (Windows).
    EXPECT_NE(refusal.find(L"File "), std::wstring::npos) << platform::Utf8FromWide(refusal);
    EXPECT_FALSE(chosen);
}

TEST_F(FileDialogTest, SaveDialogOffersTheProposalAndAddsTheExtension) {
    window::FileDialogRequest save;
    save.kind = window::FileDialogRequest::Kind::Save;
    save.title = "Save Repaired File to";
    save.folder = platform::Utf8FromWide(Folder());
    save.proposal = "Day1.repaired.csv";
    save.filterName = "Repaired Tolvex files";
    save.filterPattern = "*.repaired.csv";
    save.defaultExtension = "csv";
    std::optional<std::wstring> chosen;
    EXPECT_TRUE(WithModalBox([&] { chosen = ShowFileDialog(nullptr, save); },
                             [&](HWND dialog) {
                                 EXPECT_EQ(TextOf(dialog), L"Save Repaired File to");
                                 EXPECT_EQ(TextOf(NameField(dialog)), L"Day1.repaired.csv");
                                 HWND filter = ::GetDlgItem(dialog, cmb1);
                                 ASSERT_NE(filter, nullptr);
                                 EXPECT_EQ(::SendMessageW(filter, CB_GETCOUNT, 0, 0), 1);
                                 EXPECT_EQ(TextOf(filter), L"Repaired Tolvex files");
                             },
                             [&](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, IDOK, 0); }));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, Folder() + L"\\Day1.repaired.csv");

    // A name typed without an extension gets one ending in ".csv": the default extension, or,
    // where the system prefers the filter's (Wine does), ".repaired.csv".
    EXPECT_TRUE(WithModalBox([&] { chosen = ShowFileDialog(nullptr, save); }, [](HWND) {},
                             [&](HWND dialog) { Answer(dialog, L"Tuesday"); }));
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(*chosen == Folder() + L"\\Tuesday.csv" ||
                *chosen == Folder() + L"\\Tuesday.repaired.csv")
        << platform::Utf8FromWide(*chosen);
}

TEST_F(FileDialogTest, CancelChoosesNothing) {
    window::FileDialogRequest open;
    open.title = "Select a file to be repaired";
    std::optional<std::wstring> chosen = L"unchanged";
    EXPECT_TRUE(WithModalBox([&] { chosen = ShowFileDialog(nullptr, open); }, [](HWND) {},
                             [](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }));
    EXPECT_FALSE(chosen);
}

}  // namespace
}  // namespace tolvex::win32
