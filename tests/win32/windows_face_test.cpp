// The window logic's face on Windows: a whole command through the real form and the system's
// save dialog, what the logic says shown in the form's controls, and the settings in the
// registry as the logic names folders.

#include "windows_face.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "damaged_layouts.h"
#include "form_probe.h"
#include "own_copy.h"
#include "platform/text_conversion_win32.h"
#include "resource_ids.h"
#include "temp_dir.h"

namespace tolvex::win32 {
namespace {

using platform::WideFromUtf8;
using testing::NameField;
using testing::TextOf;
using testing::WithModalBox;

bool Visible(HWND control) {
    return (::GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

class WindowsFaceTest : public ::testing::Test {
  protected:
    const std::wstring key =
        L"Software\\Tolvex\\TolvexRecover face tests " + std::to_wstring(::GetCurrentProcessId());
    RegistrySettings settings{key};
    TMainForm form{::GetModuleHandleW(nullptr)};
    WindowsFace face{form, settings, L"TolvexRecover"};
    tolvex::testing::TempDir folder;

    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()); }

    // Serves the window's messages, as the program's loop would, until the command has ended.
    bool CommandEnds() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (face.Logic().Busy()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            MSG message{};
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};

TEST_F(WindowsFaceTest, RepairsAFileThroughTheSaveDialogsProposal) {
    const std::string data = folder.File("Day1.csv");
    tolvex::testing::WriteBytes(data, tolvex::testing::ReadBytes(TOLVEX_EXAMPLES "/Day1.csv"));
    form.Show(SW_SHOWNORMAL);
    face.Shown();
    const bool seen =
        WithModalBox([&] { face.RepairFile(WideFromUtf8(data)); },
                     [&](HWND dialog) {
                         EXPECT_EQ(TextOf(dialog), L"Save Repaired File to");
                         EXPECT_EQ(TextOf(NameField(dialog)), L"Day1.repaired.csv");
                     },
                     [&](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, IDOK, 0); });
    ASSERT_TRUE(seen);
    ASSERT_TRUE(CommandEnds());

    EXPECT_EQ(tolvex::testing::ReadBytes(folder.File("Day1.repaired.csv")),
              tolvex::testing::ReadBytes(TOLVEX_EXAMPLES "/Day1.repaired.csv"));
    EXPECT_EQ(TextOf(form.CopyPathLabel).rfind(L"Repaired with damage: saved to ", 0), 0u)
        << TextOf(form.CopyPathLabel);
    EXPECT_NE(TextOf(form.Label1).find(L" Points repaired"), std::wstring::npos);
    EXPECT_TRUE(Visible(form.StartButton));
    EXPECT_FALSE(Visible(form.CancelButton));
    EXPECT_TRUE(Visible(form.OpenFolderButton));
    // The data file's folder is remembered for the open dialog, in the registry.
    EXPECT_FALSE(settings.DataFolder().empty());
}

// Each file as it reaches a lab user (damaged_layouts.h), given to the real form: a refused file
// gets its box at once, with the choice to repair it anyway when it is plainly no data file; a
// repaired one's line begins with its verdict, and the lines below say what the command line
// says.
TEST_F(WindowsFaceTest, TellsEachLayoutWhatItIs) {
    const std::string sample = tolvex::testing::ReadBytes(TOLVEX_EXAMPLES "/Day1.csv");
    form.Show(SW_SHOWNORMAL);
    face.Shown();
    for (const tolvex::testing::Layout& layout : tolvex::testing::DamagedLayouts(sample)) {
        SCOPED_TRACE(layout.name);
        const std::string data = folder.File(layout.file);
        const std::string copy =
            folder.File(layout.file.substr(0, layout.file.find(".csv")) + ".repaired.csv");
        tolvex::testing::WriteBytes(data, layout.bytes);
        const bool refused = layout.verdict == "refused";
        std::wstring seenText;
        const bool seen = WithModalBox(
            [&] { face.RepairFile(WideFromUtf8(data)); }, [&](HWND box) { seenText = TextOf(box); },
            [&](HWND box) {
                // A refusal's box answers with its default, which keeps the refusal; the save
                // dialog takes its proposal.
                const bool question = ::GetDlgItem(box, IDNO) != nullptr;
                ::SendMessageW(box, WM_COMMAND, question ? IDNO : IDOK, 0);
            });
        ASSERT_TRUE(seen);
        ASSERT_TRUE(CommandEnds());
        // The line as the form shows it, its path shortened to its room; the line the logic says
        // for each layout, whole, is the logic's own test's.
        const std::wstring status = TextOf(form.CopyPathLabel);
        if (refused) {
            EXPECT_NE(seenText, L"Save Repaired File to") << "a save dialog for a refused file";
            EXPECT_EQ(status.rfind(L"Can not repair ", 0), 0u) << status;
            EXPECT_FALSE(std::filesystem::exists(copy));
            continue;
        }
        const std::wstring verdict = layout.verdict == "damaged" ? L"Repaired with damage"
                                     : layout.verdict == "clean" ? L"Repaired"
                                                                 : L"Suspect copy";
        EXPECT_EQ(status.rfind(verdict + L": saved to ", 0), 0u) << status;
        std::wstring details = WideFromUtf8(layout.windowWords);
        for (std::size_t at = details.find(L'\n'); at != std::wstring::npos;
             at = details.find(L'\n', at + 2)) {
            details.insert(at, 1, L'\r');
        }
        EXPECT_EQ(TextOf(form.Details), details);
        EXPECT_TRUE(tolvex::testing::ReadBytes(copy) == tolvex::testing::OwnCopy(data))
            << "the copy's bytes";
    }
}

TEST_F(WindowsFaceTest, ShowsTheLogicsTextsInTheFormsControls) {
    const std::string path = "Z:\\data\\Pr\u00F8ve \u03A9\\Day1.repaired.csv";
    face.SetStatus({"Repaired: saved to ", path, ""});
    EXPECT_EQ(TextOf(form.CopyPathLabel), L"Repaired: saved to " + WideFromUtf8(path));
    face.SetCount("     7 Points repaired");
    EXPECT_EQ(TextOf(form.Label1), L"     7 Points repaired");
    face.SetDetails("1 of 36 data rows replaced\nline 44");
    EXPECT_EQ(TextOf(form.Details), L"1 of 36 data rows replaced\r\nline 44");

    const struct {
        window::Control control;
        HWND shown;
    } controls[] = {
        {window::Control::StartButton, form.StartButton},
        {window::Control::CancelButton, form.CancelButton},
        {window::Control::Count, form.Label1},
        {window::Control::ProgressBar, form.ProgressBar},
        {window::Control::OpenFolder, form.OpenFolderButton},
        {window::Control::AnotherPlace, form.AnotherPlaceButton},
    };
    for (const auto& c : controls) {
        face.SetVisible(c.control, true);
        EXPECT_TRUE(Visible(c.shown));
        face.SetVisible(c.control, false);
        EXPECT_FALSE(Visible(c.shown));
        face.SetEnabled(c.control, false);
        EXPECT_FALSE(::IsWindowEnabled(c.shown));
        face.SetEnabled(c.control, true);
        EXPECT_TRUE(::IsWindowEnabled(c.shown));
    }

    // The commands are the menu's items, with their keys.
    face.SetEnabled(window::Control::Commands, false);
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_STATE;
    ASSERT_TRUE(::GetMenuItemInfoW(::GetMenu(form.Handle()), IDM_OPEN1, FALSE, &item));
    EXPECT_TRUE(item.fState & MFS_GRAYED);
    face.SetEnabled(window::Control::Commands, true);
    ASSERT_TRUE(::GetMenuItemInfoW(::GetMenu(form.Handle()), IDM_OPEN1, FALSE, &item));
    EXPECT_FALSE(item.fState & MFS_GRAYED);
}

TEST_F(WindowsFaceTest, ShowsTheCopyInItsFolderByItsWideName) {
    std::wstring shown;
    face.folderShower = [&](const std::wstring& path) {
        shown = path;
        return true;
    };
    EXPECT_TRUE(face.ShowInFolder("Z:\\data\\\u8A66\u9A13.repaired.csv"));
    EXPECT_EQ(shown, L"Z:\\data\\\u8A66\u9A13.repaired.csv");
    face.folderShower = [](const std::wstring&) { return false; };
    EXPECT_FALSE(face.ShowInFolder("Z:\\data\\x.csv"));
}

// What the clipboard holds as Unicode text.
std::wstring ClipboardText(HWND owner) {
    std::wstring text;
    if (::OpenClipboard(owner)) {
        if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* held = static_cast<const wchar_t*>(::GlobalLock(data))) {
                text = held;
                ::GlobalUnlock(data);
            }
        }
        ::CloseClipboard();
    }
    return text;
}

TEST_F(WindowsFaceTest, PutsAPathOnTheClipboard) {
    face.CopyToClipboard("Z:\\data\\Pr\u00F8ve\\Day1.repaired.csv");
    EXPECT_EQ(ClipboardText(form.Handle()), L"Z:\\data\\Pr\u00F8ve\\Day1.repaired.csv");
}

// The texts of a window and of every control in it, one after the other.
std::wstring AllTextOf(HWND window) {
    std::wstring all = TextOf(window);
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM collected) {
            *reinterpret_cast<std::wstring*>(collected) += L"\n" + TextOf(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

// The question says what the logic tells it to while it is open: the run it asked about has
// ended meanwhile.
TEST_F(WindowsFaceTest, AnOpenQuestionSaysWhatItIsToldInstead) {
    form.Show(SW_SHOWNORMAL);
    bool answer = true;
    std::wstring before;
    std::wstring after;
    const bool seen = WithModalBox(
        [&] { answer = face.AskYesNo("TolvexRecover", "Cancel the repair and close the window?"); },
        [&](HWND question) {
            before = AllTextOf(question);
            face.UpdateQuestion("The repair has ended.\nClose the window?");
            after = AllTextOf(question);
        },
        [](HWND question) { ::SendMessageW(question, WM_COMMAND, IDNO, 0); });
    ASSERT_TRUE(seen);
    EXPECT_FALSE(answer);
    EXPECT_NE(before.find(L"Cancel the repair and close the window?"), std::wstring::npos)
        << platform::Utf8FromWide(before);
    EXPECT_EQ(after.find(L"Cancel the repair"), std::wstring::npos)
        << platform::Utf8FromWide(after);
    EXPECT_NE(after.find(L"Close the window?"), std::wstring::npos)
        << platform::Utf8FromWide(after);
    // Once it is answered, nothing is open to change.
    face.UpdateQuestion("nothing");
}

TEST_F(WindowsFaceTest, KeepsTheDataFolderInTheRegistryInUtf8) {
    RegistryStore store(settings);
    EXPECT_EQ(store.DataFolder(), "");
    const std::string folderName = "Z:\\data\\Pr\u00F8ve \u03A9 \u8A66\u9A13";
    store.SetDataFolder(folderName);
    EXPECT_EQ(settings.DataFolder(), WideFromUtf8(folderName));
    EXPECT_EQ(store.DataFolder(), folderName);
}

TEST(ApplicationTitle, IsTheProgramFilesNameWithoutItsExtension) {
    EXPECT_EQ(ApplicationTitle(), L"win32_window_tests");
}

}  // namespace
}  // namespace tolvex::win32
