#include "engine/text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/errors.h"
#include "injected_faults.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Every line the reader gives until AtEnd: copied out by ReadLine, or taken where they stand
// by NextLine. Both must split the same way.
enum class Taking { Copied, InPlace };

std::vector<std::string> ReadAll(const std::string& bytes, Taking taking = Taking::Copied) {
    TempDir dir;
    WriteBytes(dir.File("in"), bytes);
    TextReader reader = TextReader::Open(dir.File("in"));
    std::vector<std::string> lines;
    std::string line;
    while (!reader.AtEnd()) {
        if (taking == Taking::InPlace) {
            lines.emplace_back(reader.NextLine());
        } else {
            reader.ReadLine(line);
            lines.push_back(line);
        }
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
        EXPECT_EQ(ReadAll(c.bytes, Taking::InPlace), c.lines) << "in place, bytes: " << c.bytes;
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

TEST(TextReader, OtherControlBytesStayInTheLine) {
    // Bytes up to 0x1A other than LF, CR and 0x1A are text: alone or several together, at every
    // place in lines that span one and several 32-byte steps, before each kind of line end.
    const char controls[] = {'\0', '\t', '\x0B', '\x0C', '\x19', '\x1B', '\x7F'};
    const char* endings[] = {"\n", "\r\n",
                             "\x1A"
                             "dropped\n"};
    std::string bytes;
    std::vector<std::string> expected;
    for (std::size_t length : {1, 31, 32, 33, 70}) {
        for (std::size_t at = 0; at < length; ++at) {
            for (char control : controls) {
                std::string line(length, 'x');
                line[at] = control;
                line[length - 1 - at / 2] = control;
                bytes += line + endings[(at + length) % 3];
                expected.push_back(line);
            }
        }
    }
    EXPECT_EQ(ReadAll(bytes, Taking::InPlace), expected);
    EXPECT_EQ(ReadAll(bytes), expected);
}

TEST(TextReader, LinesLongerThanTheBufferStayWhole) {
    std::string longLine(1'000'003, 'x');
    longLine[300'000] = '\r';  // a lone CR inside, straddling no boundary in particular
    std::string expected = longLine;
    expected.erase(300'000, 1);
    // A CR LF split across the buffer's edge still ends the line.
    std::string split(256 * 1024 - 1, 'y');
    for (Taking taking : {Taking::Copied, Taking::InPlace}) {
        EXPECT_EQ(ReadAll(longLine + "\r\n" + split + "\r\nz", taking),
                  (std::vector<std::string>{expected, split, "z"}));
    }
}

TEST(TextReader, LinesAcrossTheBuffersEdgeStayWhole) {
    // Lines of 0 to 250 bytes with every kind of ending, over several buffers, so that the
    // buffer's edge falls at each place in a line and inside its line ends. A line that would
    // begin with 0x1A would end the text, so those lines are never empty.
    const char* endings[] = {"\n", "\r\n", "\r\r\n",
                             "\x1A"
                             "dropped\n"};
    std::string bytes;
    std::vector<std::string> expected;
    for (std::size_t i = 0; bytes.size() < 3 * 256 * 1024; ++i) {
        std::string line(i % 251 + (i % 4 == 3), static_cast<char>('a' + i % 26));
        bytes += line + endings[i % 4];
        expected.push_back(line);
    }
    EXPECT_EQ(ReadAll(bytes, Taking::InPlace), expected);
    EXPECT_EQ(ReadAll(bytes), expected);
}

TEST(TextReader, OpeningAMissingFileFails) {
    TempDir dir;
    try {
        TextReader::Open(dir.File("missing"));
        FAIL() << "opened a missing file";
    } catch (const IoFailure& e) {
        EXPECT_EQ(e.code(), testing::kNotFound);
        EXPECT_STREQ(e.what(), "File not found");
    }
}

TEST(TextReader, AFailedReadIsAnIoFailure) {
    TempDir dir;
    WriteBytes(dir.File("in"), "a\n");
    TextReader reader = TextReader::Open(dir.File("in"));
    testing::FaultSchedule failing(platform::SystemCall::Read, 1, {testing::kDeviceFailure});
    testing::ScopedFaults faults(failing);
    std::string line;
    try {
        reader.ReadLine(line);
        FAIL() << "the read did not fail";
    } catch (const IoFailure& e) {
        EXPECT_EQ(e.code(), testing::kDeviceFailure);
        EXPECT_EQ(std::string(e.what()), IoErrorMessage(testing::kDeviceFailure));
        EXPECT_EQ(e.path(), dir.File("in"));
    }
}

#ifndef _WIN32
TEST(TextReader, AFolderOpensButCannotBeRead) {
    TempDir dir;
    TextReader reader = TextReader::Open(dir.path());
    std::string line;
    try {
        reader.ReadLine(line);
        FAIL() << "read a folder";
    } catch (const IoFailure& e) {
        EXPECT_EQ(e.code(), EISDIR);
        EXPECT_EQ(std::string(e.what()), "I/O error " + std::to_string(EISDIR));
    }
}
#endif

TEST(TextReader, ClosesItsFileOnEveryPath) {
    TempDir dir;
    WriteBytes(dir.File("in"), "a\n");
    {
        TextReader reader = TextReader::Open(dir.File("in"));
        EXPECT_TRUE(testing::FileIsOpen(dir.File("in")));
    }
    EXPECT_FALSE(testing::FileIsOpen(dir.File("in")));
    {
        TextReader reader = TextReader::Open(dir.File("in"));
        reader.Close();
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_FALSE(testing::FileIsOpen(dir.File("in")));
    }
    EXPECT_FALSE(testing::FileIsOpen(dir.File("in")));
}

}  // namespace
}  // namespace tolvex
