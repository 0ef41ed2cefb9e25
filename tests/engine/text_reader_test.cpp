#include "engine/text_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/errors.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Every line the reader gives until AtEnd, and whether it was at its end first.
std::vector<std::string> ReadAll(const std::string& bytes) {
    TempDir dir;
    WriteBytes(dir.File("in"), bytes);
    TextReader reader = TextReader::Open(dir.File("in"));
    std::vector<std::string> lines;
    std::string line;
    while (!reader.AtEnd()) {
        reader.ReadLine(line);
        lines.push_back(line);
    }
    return lines;
}

struct ReaderCase {
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(TextReader, SplitsLinesByTheRules) {
    const ReaderCase cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"a\n\n", {"a", ""}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\rb\r\n", {"ab"}},  // a lone CR is dropped and does not end the line
        {"a\r\r\nb", {"a", "b"}},
        {"a\r", {"a"}},
        {"a\n\r", {"a", ""}},  // a CR left at the end is a byte: one more, empty line
        {"ab\x1A"
         "cd\r\nef\n",
         {"ab", "ef"}},  // 0x1A ends the text of its line
        {"ab\x1A"
         "cd",
         {"ab"}},
        {"a\n\x1A"
         "b\nc\n",
         {"a"}},  // the end test stops before a line that begins with 0x1A
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
        {"\xff\x80\n", {"\xff\x80"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadAll(c.bytes), c.lines) << "bytes: " << c.bytes;
    }
}

TEST(TextReader, ReadsPastALineThatBeginsWithEndOfText) {
    TempDir dir;
    WriteBytes(dir.File("in"),
               "a\n\x1A"
               "skipped\r\nb\n");
    TextReader reader = TextReader::Open(dir.File("in"));
    std::string line;
    reader.ReadLine(line);
    EXPECT_EQ(line, "a");
    EXPECT_TRUE(reader.AtEnd());
    reader.ReadLine(line);
    EXPECT_EQ(line, "");
    EXPECT_FALSE(reader.AtEnd());
    reader.ReadLine(line);
    EXPECT_EQ(line, "b");
    EXPECT_TRUE(reader.AtEnd());
}

TEST(TextReader, ReadingAtTheEndGivesEmptyLines) {
    TempDir dir;
    WriteBytes(dir.File("in"), "only");
    TextReader reader = TextReader::Open(dir.File("in"));
    std::string line = "stale";
    reader.ReadLine(line);
    EXPECT_EQ(line, "only");
    for (int i = 0; i < 3; ++i) {
        line = "stale";
        reader.ReadLine(line);
        EXPECT_EQ(line, "");
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(TextReader, LinesLongerThanTheBufferStayWhole) {
    std::string longLine(1'000'003, 'x');
    longLine[300'000] = '\r';  // a lone CR inside, straddling no boundary in particular
    std::string expected = longLine;
    expected.erase(300'000, 1);
    // A CR LF split across the buffer's edge still ends the line.
    std::string split(256 * 1024 - 1, 'y');
    EXPECT_EQ(ReadAll(longLine + "\r\n" + split + "\r\nz"),
              (std::vector<std::string>{expected, split, "z"}));
}

TEST(TextReader, OpeningAMissingFileFails) {
    TempDir dir;
    try {
        TextReader::Open(dir.File("missing"));
        FAIL() << "opened a missing file";
    } catch (const IoFailure& e) {
        EXPECT_EQ(e.code(), ENOENT);
        EXPECT_STREQ(e.what(), "File not found");
    }
}

TEST(TextReader, AFailedReadIsAnIoFailure) {
    TempDir dir;
    TextReader reader = TextReader::Open(dir.path());  // a folder opens, but cannot be read
    std::string line;
    try {
        reader.ReadLine(line);
        FAIL() << "read a folder";
    } catch (const IoFailure& e) {
        EXPECT_EQ(e.code(), EISDIR);
        EXPECT_EQ(std::string(e.what()), "I/O error " + std::to_string(EISDIR));
    }
}

TEST(TextReader, ClosesItsFileOnEveryPath) {
    TempDir dir;
    WriteBytes(dir.File("in"), "a\n");
    int before = testing::OpenDescriptorCount();
    {
        TextReader reader = TextReader::Open(dir.File("in"));
        EXPECT_EQ(testing::OpenDescriptorCount(), before + 1);
    }
    EXPECT_EQ(testing::OpenDescriptorCount(), before);
    {
        TextReader reader = TextReader::Open(dir.File("in"));
        reader.Close();
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_EQ(testing::OpenDescriptorCount(), before);
    }
    EXPECT_EQ(testing::OpenDescriptorCount(), before);
}

}  // namespace
}  // namespace tolvex
