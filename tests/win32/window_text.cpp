// window_text: prints what a shown window of another program says, for the script that drives
// the real window (scripts/test-windows-window.sh): its title, then the text of each of its
// controls, one a line, in UTF-8. Run in the same Wine folder as the program it reads.
//
//   window_text.exe TITLE          exit status 1 when no shown window has that title
//   window_text.exe --names TITLE  instead, each control's role and name as the system's
//                                  accessibility (MSAA) gives them to a screen reader, one a
//                                  line ("push button: Start"), hidden controls too

#include <windows.h>
// After windows.h, the accessibility interfaces' identifiers defined here:
#include <initguid.h>
#include <oleacc.h>

#include <cstdio>
#include <string>

#include "platform/command_line.h"
#include "platform/text_conversion_win32.h"

namespace {

using tolvex::platform::Utf8FromWide;
using tolvex::platform::WideFromUtf8;

std::wstring TextOf(HWND window) {
    // WM_GETTEXT reaches controls in another process too; GetWindowTextW would not ask them.
    const LRESULT length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

void PrintLine(const std::wstring& text) {
    std::string line = Utf8FromWide(text);
    // A text of several lines stays on one: its line ends are shown as " | ".
    std::string flat;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\r') {
            continue;
        }
        flat += line[i] == '\n' ? std::string(" | ") : std::string(1, line[i]);
    }
    std::printf("%s\n", flat.c_str());
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
    if (::IsWindowVisible(control)) {
        PrintLine(TextOf(control));
    }
    return TRUE;
}

// A control's role and name as a screen reader is given them.
std::wstring AccessibleRoleAndName(HWND control) {
    IAccessible* accessible = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                            IID_IAccessible,
                                            reinterpret_cast<void**>(&accessible)))) {
        return L"(not accessible)";
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    std::wstring line;
    VARIANT role{};
    if (accessible->get_accRole(self, &role) == S_OK && role.vt == VT_I4) {
        wchar_t roleText[64] = {};
        ::GetRoleTextW(static_cast<DWORD>(role.lVal), roleText, 64);
        line = roleText;
    }
    BSTR name = nullptr;
    line += L": ";
    if (accessible->get_accName(self, &name) == S_OK && name != nullptr) {
        line += name;
        ::SysFreeString(name);
    }
    accessible->Release();
    return line;
}

BOOL CALLBACK PrintControlName(HWND control, LPARAM) {
    PrintLine(AccessibleRoleAndName(control));
    return TRUE;
}

struct Search {
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK FindWindowTitled(HWND window, LPARAM searching) {
    auto* search = reinterpret_cast<Search*>(searching);
    if (::IsWindowVisible(window) && TextOf(window) == search->title) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = tolvex::platform::Utf8Arguments(argc, argv);
    const bool names = arguments.size() == 3 && arguments[1] == "--names";
    if (arguments.size() != 2 && !names) {
        std::fprintf(stderr, "usage: window_text [--names] TITLE\n");
        return 2;
    }
    Search search{WideFromUtf8(arguments.back())};
    ::EnumWindows(FindWindowTitled, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        return 1;
    }
    if (names) {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ::EnumChildWindows(search.found, PrintControlName, 0);
        ::CoUninitialize();
        return 0;
    }
    PrintLine(TextOf(search.found));
    ::EnumChildWindows(search.found, PrintControl, 0);
    return 0;
}
