// The main window as created: its caption, client area, controls, fonts, menus and keys.

#include "main_form.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "form_probe.h"
#include "resource_ids.h"

namespace tolvex::win32 {
namespace {

using testing::Design;
using testing::FontFaceOf;
using testing::FontHeightOf;
using testing::PlaceOf;
using testing::TextOf;

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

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
    EXPECT_EQ(TextOf(form.StartButton), L"Start");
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

}  // namespace
}  // namespace tolvex::win32
