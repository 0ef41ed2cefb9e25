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
    FileDialogOptions open;
    open.title = L"Select a file to be repaired";
    open.folder = Folder();
    std::optional<std::wstring> chosen;
    const bool seen = WithModalBox(
        [&] { chosen = ShowFileDialog(nullptr, open); },
        [&](HWND dialog) {
            EXPECT_EQ(TextOf(dialog), L"Select a file to be repaired");
            const LONG_PTR style = ::GetWindowLongPtrW(dialog, GWL_STYLE);
            EXPECT_TRUE(style & WS_THICKFRAME) << "resizable";
            HWND readOnly = ::GetDlgItem(dialog, chx1);
            EXPECT_TRUE(readOnly == nullptr || !::IsWindowVisible(readOnly));
        },
        // A name that is not there is taken too: the window says why it cannot be opened.
        [&](HWND dialog) { Answer(dialog, L"Not there.csv"); });
    EXPECT_TRUE(seen);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, Folder() + L"\\Not there.csv");
}

TEST_F(FileDialogTest, SaveDialogOffersTheProposalAndAddsTheExtension) {
    FileDialogOptions save;
    save.kind = FileDialogOptions::Kind::Save;
    save.title = L"Save Repaired File to";
    save.folder = Folder();
    save.proposal = L"Day1.repaired.csv";
    save.filterName = L"Repaired Tolvex files";
    save.filterPattern = L"*.repaired.csv";
    save.defaultExtension = L"csv";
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
    FileDialogOptions open;
    open.title = L"Select a file to be repaired";
    std::optional<std::wstring> chosen = L"unchanged";
    EXPECT_TRUE(WithModalBox([&] { chosen = ShowFileDialog(nullptr, open); }, [](HWND) {},
                             [](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }));
    EXPECT_FALSE(chosen);
}

}  // namespace
}  // namespace tolvex::win32
