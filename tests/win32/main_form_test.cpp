// The main window as created: its caption, client area, controls, fonts, menus and keys.

#include "main_form.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "form_font.h"
#include "form_probe.h"
#include "registry_settings.h"
#include "resource_ids.h"

namespace tolvex::win32 {
namespace {

using testing::Design;
using testing::FontFaceOf;
using testing::FontHeightOf;
using testing::PlaceOf;
using testing::TextOf;

class MainFormTest : public ::testing::Test {
  protected:
    TMainForm form{::GetModuleHandleW(nullptr)};
};

TEST_F(MainFormTest, HasTheFormsCaptionAndClientArea) {
    ASSERT_NE(form.Handle(), nullptr);
    EXPECT_EQ(TextOf(form.Handle()), L"MainForm");
    RECT client{};
    ::GetClientRect(form.Handle(), &client);
    EXPECT_TRUE(client == Design(form.Handle(), 0, 0, 463, 109));
    // A sizeable frame with the system menu, minimise and maximise buttons.
    const LONG_PTR style = ::GetWindowLongPtrW(form.Handle(), GWL_STYLE);
    for (LONG_PTR wanted : {WS_THICKFRAME, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX}) {
        EXPECT_TRUE(style & wanted) << wanted;
    }
}

TEST_F(MainFormTest, PlacesItsControlsInTheirFonts) {
    // Start keeps its caption, its S underlined: Alt+S presses it.
    EXPECT_EQ(TextOf(form.StartButton), L"&Start");
    EXPECT_TRUE(PlaceOf(form.StartButton) == Design(form.Handle(), 8, 48, 75, 25));
    EXPECT_EQ(FontFaceOf(form.StartButton), L"Tahoma");
    EXPECT_EQ(FontHeightOf(form.StartButton), -Design(form.Handle(), 0, 0, 0, 11).bottom);

    EXPECT_FALSE(::IsWindowVisible(form.Label1));
    EXPECT_EQ(TextOf(form.Label1), L"");
    EXPECT_TRUE(PlaceOf(form.Label1) == Design(form.Handle(), 128, 16, 6, 23));
    EXPECT_EQ(FontFaceOf(form.Label1), L"Tahoma");
    EXPECT_EQ(FontHeightOf(form.Label1), -Design(form.Handle(), 0, 0, 0, 19).bottom);
}

TEST_F(MainFormTest, MakesStartTheDefaultButtonWithTheKeyboard) {
    const LRESULT defaultId = ::SendMessageW(form.Handle(), DM_GETDEFID, 0, 0);
    EXPECT_EQ(HIWORD(defaultId), DC_HASDEFID);
    EXPECT_EQ(LOWORD(defaultId), IDC_STARTBUTTON);
    EXPECT_TRUE(::GetWindowLongPtrW(form.StartButton, GWL_STYLE) & BS_DEFPUSHBUTTON);
    form.Show(SW_SHOWNORMAL);
    EXPECT_EQ(::GetFocus(), form.StartButton);
}

TEST_F(MainFormTest, ShowsTheCountInSixCharactersSizedToIt) {
    const struct {
        std::int64_t count;
        const wchar_t* caption;
    } cases[] = {
        {1, L"     1 Points repaired"},
        {123456, L"123456 Points repaired"},
        {12345678, L"12345678 Points repaired"},
    };
    for (const auto& c : cases) {
        form.ShowCount(c.count);
        EXPECT_EQ(TextOf(form.Label1), c.caption);
        const RECT place = PlaceOf(form.Label1);
        EXPECT_GT(place.right - place.left, Design(form.Handle(), 0, 0, 100, 0).right);
    }
    // One line, never wrapped: a count with leading spaces would otherwise lose "repaired" to a
    // second line the label has no room for.
    EXPECT_EQ(::GetWindowLongPtrW(form.Label1, GWL_STYLE) & SS_TYPEMASK, SS_LEFTNOWORDWRAP);
}

// Records what the window's commands were asked to do.
class RecordedCommands : public FormCommands {
  public:
    std::vector<std::wstring> asked;
    bool allowClose = true;
    void Open() override { asked.push_back(L"Open"); }
    void Cancel() override { asked.push_back(L"Cancel"); }
    void OpenFolder() override { asked.push_back(L"OpenFolder"); }
    void ChooseAnotherPlace() override { asked.push_back(L"ChooseAnotherPlace"); }
    void DroppedFile(const std::wstring& path) override { asked.push_back(L"Dropped " + path); }
    bool CloseRequested() override {
        asked.push_back(L"Close");
        return allowClose;
    }
};

TEST_F(MainFormTest, ShowsOnlyWhatAnIdleWindowNeeds) {
    for (HWND hidden : {form.CancelButton, form.ProgressBar, form.OpenFolderButton,
                        form.AnotherPlaceButton, form.Details}) {
        EXPECT_FALSE(::GetWindowLongPtrW(hidden, GWL_STYLE) & WS_VISIBLE) << TextOf(hidden);
    }
    EXPECT_TRUE(::GetWindowLongPtrW(form.CopyPathLabel, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(TextOf(form.CopyPathLabel), L"");
    EXPECT_EQ(TextOf(form.CancelButton), L"Cancel");
    EXPECT_TRUE(PlaceOf(form.CancelButton) == Design(form.Handle(), 8, 48, 75, 25));
    EXPECT_EQ(TextOf(form.OpenFolderButton), L"&Open folder");
    EXPECT_EQ(TextOf(form.AnotherPlaceButton), L"&Choose another place\u2026");
    // The bar draws no text: its text is the name the system's accessibility reads.
    EXPECT_EQ(TextOf(form.ProgressBar), L"Share of the data file read");
}

// Alt and a button's underlined letter press it while it is there to press: Start, Open folder
// and Choose another place.
TEST_F(MainFormTest, PressesTheButtonsByTheirAccessKeys) {
    RecordedCommands commands;
    form.SetCommands(&commands);
    form.Show(SW_SHOWNORMAL);
    auto alt = [&](wchar_t letter) {
        // Alt held: bit 29 of the key's flags.
        MSG message{form.StartButton, WM_SYSCHAR, letter, LPARAM{1} << 29, 0, {}};
        form.TranslateKeys(message);
    };
    alt(L's');
    alt(L'o');
    alt(L'c');
    EXPECT_EQ(commands.asked, std::vector<std::wstring>{L"Open"}) << "only Start is shown";
    commands.asked.clear();
    form.SetVisible(FormControl::OpenFolder, true);
    form.SetVisible(FormControl::AnotherPlace, true);
    alt(L'o');
    alt(L'c');
    EXPECT_EQ(commands.asked, (std::vector<std::wstring>{L"OpenFolder", L"ChooseAnotherPlace"}));
}

// Enter presses Start while it is there; Esc presses Cancel while a run shows it, and
// nothing otherwise; the menu's items go grey while commands are refused.
TEST_F(MainFormTest, SendsEnterEscAndTheMenuToTheCommands) {
    RecordedCommands commands;
    form.SetCommands(&commands);
    form.Show(SW_SHOWNORMAL);
    auto press = [&](UINT key) {
        MSG message{form.StartButton, WM_KEYDOWN, key, 0, 0, {}};
        ASSERT_TRUE(form.TranslateKeys(message));
    };
    press(VK_RETURN);
    press(VK_ESCAPE);
    EXPECT_EQ(commands.asked, std::vector<std::wstring>{L"Open"});

    commands.asked.clear();
    form.SetVisible(FormControl::StartButton, false);
    form.SetVisible(FormControl::CancelButton, true);
    form.SetEnabled(FormControl::Commands, false);
    form.Focus(FormControl::CancelButton);
    MSG escape{form.CancelButton, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_TRUE(form.TranslateKeys(escape));
    ::SendMessageW(form.Handle(), WM_COMMAND, IDM_OPEN1, 0);
    EXPECT_EQ(commands.asked, std::vector<std::wstring>{L"Cancel"});
    EXPECT_EQ(::GetMenuState(::GetMenu(form.Handle()), IDM_OPEN1, MF_BYCOMMAND) & MF_GRAYED,
              static_cast<UINT>(MF_GRAYED));

    // A close request goes to the logic, which may keep the window open meanwhile.
    commands.allowClose = false;
    ::SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(form.Handle()));
    EXPECT_EQ(commands.asked.back(), L"Close");
}

// The status wraps onto as many lines as it needs, never cut, the window growing to show them;
// its path is shortened, in its middle, only when no line can hold it.
TEST_F(MainFormTest, WrapsTheStatusAndGrowsForItAndForDetails) {
    const auto lines = [&] {
        return static_cast<int>(::SendMessageW(form.CopyPathLabel, EM_GETLINECOUNT, 0, 0));
    };
    const RECT first = PlaceOf(form.CopyPathLabel);
    form.SetStatus(L"Repaired: saved to ", L"C:\\Lab\\Day1.repaired.csv", L"");
    EXPECT_EQ(TextOf(form.CopyPathLabel), L"Repaired: saved to C:\\Lab\\Day1.repaired.csv");
    EXPECT_EQ(lines(), 1);

    // Whole, starting a second line of its own, the details below it, the window taller.
    RECT before{};
    ::GetClientRect(form.Handle(), &before);
    // A path that a line holds alone, but not behind the words before it.
    RECT box{};
    ::GetClientRect(form.CopyPathLabel, &box);
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(form.CopyPathLabel, WM_GETFONT, 0, 0));
    std::wstring fits = L"C:\\x";
    while (TextSize(form.CopyPathLabel, font,
                    (L"Repaired: saved to " + fits + L"\\Day1.repaired.csv").c_str())
               .cx < box.right + 20) {
        fits += L'x';
    }
    fits += L"\\Day1.repaired.csv";
    form.SetStatus(L"Repaired: saved to ", fits, L"");
    EXPECT_EQ(TextOf(form.CopyPathLabel), L"Repaired: saved to \r\n" + fits);
    EXPECT_EQ(lines(), 2);
    const RECT twoLines = PlaceOf(form.CopyPathLabel);
    // Both lines show whole, in the font's height each.
    HDC dc = ::GetDC(form.CopyPathLabel);
    HGDIOBJ previous = ::SelectObject(dc, font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, previous);
    ::ReleaseDC(form.CopyPathLabel, dc);
    EXPECT_GE(twoLines.bottom - twoLines.top, 2 * metrics.tmHeight);
    EXPECT_GT(twoLines.bottom - twoLines.top, first.bottom - first.top);
    RECT grown{};
    ::GetClientRect(form.Handle(), &grown);
    EXPECT_GE(grown.bottom, twoLines.bottom);
    EXPECT_GE(PlaceOf(form.Details).top, twoLines.bottom);

    // Wider than any line: it gives up its middle.
    const std::wstring path = L"C:\\" + std::wstring(200, L'x') + L"\\Day1.repaired.csv";
    form.SetStatus(L"Repaired: saved to ", path, L"");
    const std::wstring shown = TextOf(form.CopyPathLabel);
    EXPECT_EQ(shown.substr(0, 24), L"Repaired: saved to \r\nC:\\");
    EXPECT_NE(shown.find(L"\u2026"), std::wstring::npos);
    EXPECT_EQ(shown.substr(shown.size() - 4), L".csv");
    EXPECT_LE(lines(), 2);

    ::GetClientRect(form.Handle(), &before);
    form.SetDetails(L"2 of 36 data rows replaced by zero rows (lines 45, 98)\nstopped at line 120");
    EXPECT_TRUE(::GetWindowLongPtrW(form.Details, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(TextOf(form.Details),
              L"2 of 36 data rows replaced by zero rows (lines 45, 98)\r\nstopped at line 120");
    RECT after{};
    ::GetClientRect(form.Handle(), &after);
    EXPECT_GT(after.bottom, before.bottom);
    EXPECT_GE(PlaceOf(form.Details).bottom - PlaceOf(form.Details).top,
              Design(form.Handle(), 0, 0, 0, 26).bottom);
    // Lines the window has grown for need no scroll bar; more than it grows for do.
    EXPECT_FALSE(::GetWindowLongPtrW(form.Details, GWL_STYLE) & WS_VSCROLL);
    std::wstring many;
    for (int line = 1; line <= 40; ++line) {
        many += L"line " + std::to_wstring(line) + L"\n";
    }
    form.SetDetails(many);
    EXPECT_TRUE(::GetWindowLongPtrW(form.Details, GWL_STYLE) & WS_VSCROLL);
    form.SetDetails(L"one line");
    EXPECT_FALSE(::GetWindowLongPtrW(form.Details, GWL_STYLE) & WS_VSCROLL);
}

// Alt and the underlined letter open each menu and choose each item; the keys are shown.
TEST_F(MainFormTest, HasTheMenusWithMnemonicsAndKeys) {
    HMENU bar = ::GetMenu(form.Handle());
    ASSERT_NE(bar, nullptr);
    auto text = [](HMENU menu, UINT position) {
        wchar_t buffer[64] = {};
        ::GetMenuStringW(menu, position, buffer, 64, MF_BYPOSITION);
        return std::wstring(buffer);
    };
    ASSERT_EQ(::GetMenuItemCount(bar), 2);
    EXPECT_EQ(text(bar, 0), L"&File");
    EXPECT_EQ(text(bar, 1), L"&Help");
    HMENU file = ::GetSubMenu(bar, 0);
    EXPECT_EQ(text(file, 0), L"&Open\tCtrl+O");
    EXPECT_EQ(text(file, 1), L"E&xit");
    EXPECT_EQ(::GetMenuItemID(file, 0), static_cast<UINT>(IDM_OPEN1));
    EXPECT_EQ(::GetMenuItemID(file, 1), static_cast<UINT>(IDM_EXIT1));
    HMENU help = ::GetSubMenu(bar, 1);
    EXPECT_EQ(text(help, 0), L"&About\tF1");
    EXPECT_EQ(::GetMenuItemID(help, 0), static_cast<UINT>(IDM_ABOUT1));

    HACCEL keys =
        ::LoadAcceleratorsW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDA_ACCELERATORS));
    ACCEL table[8] = {};
    const int count = ::CopyAcceleratorTableW(keys, table, 8);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(table[0].key, 'O');
    EXPECT_EQ(table[0].fVirt & (FCONTROL | FVIRTKEY), FCONTROL | FVIRTKEY);
    EXPECT_EQ(table[0].cmd, IDM_OPEN1);
    EXPECT_EQ(table[1].key, VK_F1);
    EXPECT_EQ(table[1].cmd, IDM_ABOUT1);
}

// A saved place comes back only where the title bar can be reached, else the window is
// centred on the primary monitor at its own size; a maximised window comes back maximised.
TEST(MainFormPlace, ComesBackWhereItCanBeReachedAndMaximisedAsItWas) {
    const std::wstring key =
        L"Software\\Tolvex\\TolvexRecover tests " + std::to_wstring(::GetCurrentProcessId());
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const struct {
        const char* name;
        RECT saved;  // in workspace coordinates, as GetWindowPlacement gives them
        bool maximised;
        bool restored;  // else centred
    } cases[] = {
        {"on the screen", {100, 120, 700, 320}, false, true},
        {"straddling the screen", {-30000, 100, 30000, 300}, false, false},
        {"off the screen's right", {work.right + 50, 100, work.right + 650, 300}, false, false},
        {"maximised", {100, 120, 700, 320}, true, true},
        {"maximised, straddling the screen", {-30000, 100, 30000, 300}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RegistrySettings settings(key);
        WINDOWPLACEMENT saved{};
        saved.length = sizeof(saved);
        saved.showCmd = c.maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        saved.rcNormalPosition = c.saved;
        settings.SetMainFormPlacement(saved);
        TMainForm form(::GetModuleHandleW(nullptr), &settings);
        RECT made{};
        ::GetWindowRect(form.Handle(), &made);
        form.Show(SW_SHOWNORMAL);
        EXPECT_EQ(::IsZoomed(form.Handle()) != FALSE, c.maximised);
        WINDOWPLACEMENT shown{};
        shown.length = sizeof(shown);
        ASSERT_TRUE(::GetWindowPlacement(form.Handle(), &shown));
        const RECT& place = shown.rcNormalPosition;
        if (c.restored) {
            EXPECT_TRUE(::EqualRect(&place, &c.saved));
        } else {
            // At the size it was made with, its middle on the work area's.
            EXPECT_EQ(place.right - place.left, made.right - made.left);
            EXPECT_EQ(place.bottom - place.top, made.bottom - made.top);
            EXPECT_LE(std::abs((place.left + place.right) - (work.right - work.left)), 2);
            EXPECT_LE(std::abs((place.top + place.bottom) - (work.bottom - work.top)), 2);
        }
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

}  // namespace
}  // namespace tolvex::win32
