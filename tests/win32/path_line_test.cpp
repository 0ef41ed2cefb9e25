// The line around a path, shortened to the room it has: the path's middle first, then the end.

#include "path_line.h"

#include <gtest/gtest.h>

namespace tolvex::win32 {
namespace {

// One pixel a character, the ellipsis too.
int Characters(const std::wstring& text) {
    return static_cast<int>(text.size());
}

TEST(ElidePathLine, ShortensThePathsMiddleBeforeTheRest) {
    const struct {
        int room;
        const wchar_t* line;
    } cases[] = {
        {60, L"Saved to C:\\Lab\\Results\\Day1.repaired.csv"},
        {41, L"Saved to C:\\Lab\\Results\\Day1.repaired.csv"},
        {40, L"Saved to C:\\Lab\\Results\\\u2026y1.repaired.csv"},
        {20, L"Saved to C:\\La\u2026d.csv"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ElidePathLine(L"Saved to ", L"C:\\Lab\\Results\\Day1.repaired.csv", L"", c.room,
                                Characters),
                  c.line)
            << c.room;
    }
}

// The path keeps a fifth of the line; then the text after it gives up its end.
TEST(ElidePathLine, CutsTheTextAfterThePathOnceThePathIsAFifth) {
    const std::wstring line = ElidePathLine(L"Cannot create ", L"D:\\a\\very\\long\\path.csv",
                                            L": permission denied", 40, Characters);
    EXPECT_EQ(line, L"Cannot create D:\\a\u2026csv: permission deni\u2026");
    EXPECT_LE(Characters(line), 40);
}

TEST(ElideMiddle, KeepsBothEnds) {
    EXPECT_EQ(ElideMiddle(L"abcdefghij", 10, Characters), L"abcdefghij");
    EXPECT_EQ(ElideMiddle(L"abcdefghij", 7, Characters), L"abc\u2026hij");
    EXPECT_EQ(ElideMiddle(L"abcdefghij", 1, Characters), L"\u2026");
    EXPECT_EQ(ElideEnd(L"abcdefghij", 4, Characters), L"abc\u2026");
    EXPECT_EQ(ElideEnd(L"abcdefghij", 0, Characters), L"");
}

}  // namespace
}  // namespace tolvex::win32
