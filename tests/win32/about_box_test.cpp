// The About box as the user sees it, opened for real and answered from inside its own message
// loop.

#include "about_box.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "form_probe.h"
#include "resource_ids.h"

namespace tolvex::win32 {
namespace {

using testing::Design;
using testing::FontFaceOf;
using testing::FontHeightOf;
using testing::PlaceOf;
using testing::TextOf;
using testing::WithModalBox;

TEST(AboutBox, ShowsItsLinesInOneFontAndTheBuildNumber) {
    TAboutBox about(::GetModuleHandleW(nullptr));
    // This test program's version resource has no 040904E4 block.
    EXPECT_EQ(about.VersionCaption(), L"Build ?.??");
    const bool seen = WithModalBox(
        [&] { about.ShowModal(nullptr); },
        [](HWND box) {
            EXPECT_EQ(TextOf(box), L"About");
            RECT client{};
            ::GetClientRect(box, &client);
            EXPECT_TRUE(client == Design(box, 0, 0, 385, 186));
            // A fixed frame with a title but no system menu: no title-bar buttons at all.
            const LONG_PTR style = ::GetWindowLongPtrW(box, GWL_STYLE);
            EXPECT_TRUE(style & WS_CAPTION);
            EXPECT_FALSE(style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));

            EXPECT_EQ(TextOf(::GetDlgItem(box, IDC_PRODUCTNAME)), L"Tolvex Data Recovery app");
            EXPECT_EQ(TextOf(::GetDlgItem(box, IDC_VERSION)), L"Build ?.??");
            // One font for the lines, one left edge.
            LONG left = -1;
            for (int id : {IDC_PRODUCTNAME, IDC_VERSION, IDC_COPYRIGHT, IDC_COMMENTS}) {
                HWND label = ::GetDlgItem(box, id);
                EXPECT_EQ(FontHeightOf(label), -Design(box, 0, 0, 0, 18).bottom) << id;
                EXPECT_EQ(FontFaceOf(label), FontFaceOf(::GetDlgItem(box, IDOK))) << id;
                if (left >= 0) {
                    EXPECT_EQ(PlaceOf(label).left, left) << id;
                }
                left = PlaceOf(label).left;
            }
            EXPECT_TRUE(PlaceOf(::GetDlgItem(box, IDC_PANEL1)) == Design(box, 8, 8, 369, 137));

            HWND ok = ::GetDlgItem(box, IDOK);
            EXPECT_EQ(TextOf(ok), L"OK");
            EXPECT_TRUE(PlaceOf(ok) == Design(box, 160, 151, 65, 33));
            EXPECT_EQ(FontHeightOf(ok), -Design(box, 0, 0, 0, 11).bottom);
            EXPECT_EQ(::GetFocus(), ok);
        },
        [](HWND box) { ::SendMessageW(box, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_TRUE(seen);
}

// OK, Enter (the default button), Esc and Alt+F4 each close it; it can be shown again.
TEST(AboutBox, ClosesOnOkEscAndAltF4) {
    TAboutBox about(::GetModuleHandleW(nullptr));
    const struct {
        const char* how;
        void (*close)(HWND);
    } ways[] = {
        {"OK", [](HWND box) { ::SendMessageW(box, WM_COMMAND, IDOK, 0); }},
        {"Esc", [](HWND box) { ::SendMessageW(box, WM_COMMAND, IDCANCEL, 0); }},
        {"Alt+F4", [](HWND box) { ::SendMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& way : ways) {
        HWND closed = nullptr;
        EXPECT_TRUE(WithModalBox([&] { about.ShowModal(nullptr); }, [](HWND) {},
                                 [&](HWND box) {
                                     closed = box;
                                     way.close(box);
                                 }))
            << way.how;
        EXPECT_FALSE(::IsWindow(closed)) << way.how;
    }
}

}  // namespace
}  // namespace tolvex::win32
