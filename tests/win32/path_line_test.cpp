// The line around a path, for a control that wraps it: the path shortened in its middle only
// when no line can hold it.

#include "path_line.h"

#include <gtest/gtest.h>

namespace tolvex::win32 {
namespace {

// One pixel a character, the ellipsis too.
int Characters(const std::wstring& text) {
    return static_cast<int>(text.size());
}

TEST(WrappedPathLine, ShortensThePathOnlyWhenNoLineCanHoldIt) {
    const std::wstring path = L"C:\\Lab\\Results\\Day1.repaired.csv";  // 32 characters
    const struct {
        int room;
        const wchar_t* line;
    } cases[] = {
        // The whole line fits one line.
        {60, L"Repaired: saved to C:\\Lab\\Results\\Day1.repaired.csv: ok"},
        // It wraps onto two, the path whole at the start of the second.
        {32, L"Repaired: saved to \r\nC:\\Lab\\Results\\Day1.repaired.csv: ok"},
        // No line holds the path: it gives up its middle, the words around it stay whole.
        {31, L"Repaired: saved to \r\nC:\\Lab\\Results\\\u2026y1.repaired.csv: ok"},
        {9, L"Repaired: saved to \r\nC:\\L\u2026.csv: ok"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WrappedPathLine(L"Repaired: saved to ", path, L": ok", c.room, Characters),
                  c.line)
            << c.room;
    }
}

// Without a path, the words wrap as they come.
TEST(WrappedPathLine, StartsNoLineWithoutAPath) {
    EXPECT_EQ(WrappedPathLine(L"Disk full at line 22,071 of Mid.csv: the copy holds the whole rows",
                              L"", L"", 20, Characters),
              L"Disk full at line 22,071 of Mid.csv: the copy holds the whole rows");
}

TEST(ElideMiddle, KeepsBothEnds) {
    EXPECT_EQ(ElideMiddle(L"abcdefghij", 10, Characters), L"abcdefghij");
    EXPECT_EQ(ElideMiddle(L"abcdefghij", 7, Characters), L"abc\u2026hij");
    EXPECT_EQ(ElideMiddle(L"abcdefghij", 1, Characters), L"\u2026");
}

}  // namespace
}  // namespace tolvex::win32
