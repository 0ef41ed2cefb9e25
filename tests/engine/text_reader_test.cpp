#include "engine/text_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/errors.h"
#include "injected_faults.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// The whole text of the next line: its front, then every piece after it.
std::string WholeLine(TextReader& reader) {
    std::string line(reader.NextLine());
    EXPECT_LE(line.size(), reader.LineWindow());
    EXPECT_EQ(reader.LineGoesOn(), line.size() == reader.LineWindow());
    for (std::string_view piece = reader.MoreOfLine(); !piece.empty();
         piece = reader.MoreOfLine()) {
        line += piece;
    }
    EXPECT_FALSE(reader.LineGoesOn());
    return line;
}

// Every line the reader gives until AtEnd, each put together from its front and pieces, read
// through the usual window and through small ones, which must all split the same way.
const std::size_t kWindows[] = {TextReader::kLineWindow, TextReader::kSmallestWindow, 33};

std::vector<std::string> ReadAll(const std::string& bytes, std::size_t window) {
    TempDir dir;
    WriteBytes(dir.File("in"), bytes);
    TextReader reader(platform::InputFile::Open(dir.File("in")), window);
    std::vector<std::string> lines;
    while (!reader.AtEnd()) {
        lines.push_back(WholeLine(reader));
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
        for (std::size_t window : kWindows) {
            EXPECT_EQ(ReadAll(c.bytes, window), c.lines)
                << "window " << window << ", bytes: " << c.bytes;
        }
    }
}

TEST(TextReader, ReadsPastALineThatBeginsWithEndOfText) {
    TempDir dir;
    WriteBytes(dir.File("in"),
               "a\n\x1A"
               "skipped\r\nb\n");
    TextReader reader = TextReader::Open(dir.File("in"));
    EXPECT_EQ(WholeLine(reader), "a");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(WholeLine(reader), "");
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(WholeLine(reader), "b");
    EXPECT_TRUE(reader.AtEnd());
}

// The head is the file's start, read before its lines and held for them: the lines are read
// as they would be without it, through any window and buffer.
TEST(TextReader, GivesTheHeadAndThenTheLinesFromItsStart) {
    TempDir dir;
    std::string bytes;
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) {
        lines.push_back("line " + std::to_string(i) +
                        std::string(static_cast<std::size_t>(i), 'x'));
        bytes += lines.back() + "\r\n";
    }
    WriteBytes(dir.File("in"), bytes);
    for (std::size_t buffer : {std::size_t{7}, std::size_t{4096}, TextReader::kBufferSize}) {
        TextReader reader(platform::InputFile::Open(dir.File("in")), TextReader::kLineWindow,
                          buffer);
        const std::string head(reader.Head(1000));
        EXPECT_EQ(head, bytes.substr(0, std::min<std::size_t>(1000, buffer))) << buffer;
        EXPECT_EQ(reader.LineNumber(), 0);
        std::vector<std::string> read;
        while (!reader.AtEnd()) {
            read.push_back(WholeLine(reader));
        }
        EXPECT_EQ(read, lines) << buffer;
    }
    // A head longer than the file is the whole file; an empty file's is empty.
    TextReader reader = TextReader::Open(dir.File("in"));
    EXPECT_EQ(reader.Head(1 << 20).size(), bytes.size());
    WriteBytes(dir.File("empty"), "");
    EXPECT_EQ(TextReader::Open(dir.File("empty")).Head(100), "");
}

// Whether each line ended with its line end or with the file: a last line without one may be
// cut short.
TEST(TextReader, SaysWhetherTheLastLineEnded) {
    const struct {
        std::string bytes;
        bool ended;
    } cases[] = {
        {"a\r\nb\r\n", true},
        {"a\r\nb\n", true},
        {"a\r\nb", false},
        {"a\r\nb\r", false},   // a lone CR is dropped, and ends nothing
        {"a\r\nb\x1A", true},  // the end mark ends its line's text
        {"a\r\n" + std::string(300, 'b'), false},
        {"a\r\n" + std::string(300, 'b') + "\r\n", true},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteBytes(dir.File("in"), c.bytes);
        for (std::size_t window : kWindows) {
            TextReader reader(platform::InputFile::Open(dir.File("in")), window, 64);
            WholeLine(reader);
            EXPECT_TRUE(reader.LastLineEnded());
            WholeLine(reader);
            EXPECT_EQ(reader.LastLineEnded(), c.ended) << c.bytes.size() << ", window " << window;
        }
    }
}

// NUL bytes are found as the file is read, and taken by line: each line's from its first to its
// last, with their count, whatever the buffers and however long the run.
TEST(TextReader, FindsTheNulBytesOfEachLine) {
    TempDir dir;
    const std::string bytes = std::string("ab\0c\0\0d\r\nclean\r\n", 16) + std::string(5000, '\0') +
                              "\r\nx" + std::string(3, '\0') + "\n";
    WriteBytes(dir.File("in"), bytes);
    using Span = std::optional<TextReader::NulSpan>;
    auto spanOf = [](const Span& span) {
        return span ? std::to_string(span->offset) + "-" + std::to_string(span->end) + ":" +
                          std::to_string(span->count)
                    : std::string("none");
    };
    for (std::size_t buffer : {std::size_t{3}, std::size_t{100}, TextReader::kBufferSize}) {
        for (std::size_t window : kWindows) {
            TextReader reader(platform::InputFile::Open(dir.File("in")), window, buffer);
            std::vector<std::string> spans;
            while (!reader.AtEnd()) {
                WholeLine(reader);
                spans.push_back(spanOf(reader.TakeNulsBefore(reader.BytesConsumed())));
            }
            EXPECT_EQ(spans,
                      (std::vector<std::string>{"2-6:3", "none", "16-5016:5000", "5019-5022:3"}))
                << "buffer " << buffer << ", window " << window;
            EXPECT_FALSE(reader.HasNuls());
        }
    }
}

TEST(TextReader, ReadingAtTheEndGivesEmptyLines) {
    TempDir dir;
    WriteBytes(dir.File("in"), "only");
    TextReader reader = TextReader::Open(dir.File("in"));
    EXPECT_EQ(WholeLine(reader), "only");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(WholeLine(reader), "");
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
    for (std::size_t window : kWindows) {
        EXPECT_EQ(ReadAll(bytes, window), expected) << "window " << window;
    }
}

TEST(TextReader, LinesLongerThanTheBufferComeWholeFromTheirPieces) {
    std::string longLine(1'000'003, 'x');
    longLine[300'000] = '\r';  // a lone CR inside, straddling no boundary in particular
    std::string expected = longLine;
    expected.erase(300'000, 1);
    // A CR LF split across the buffer's edge still ends the line.
    std::string split(256 * 1024 - 1, 'y');
    for (std::size_t window : kWindows) {
        EXPECT_EQ(ReadAll(longLine + "\r\n" + split + "\r\nz", window),
                  (std::vector<std::string>{expected, split, "z"}))
            << "window " << window;
    }
}

TEST(TextReader, LinesAcrossTheBuffersEdgeComeWhole) {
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
    for (std::size_t window : kWindows) {
        EXPECT_EQ(ReadAll(bytes, window), expected) << "window " << window;
    }
}

TEST(TextReader, TheRestOfALongLineIsPassedOverToTheNextLine) {
    // A long line left after its front, by SkipRestOfLine or by reading on, whatever its rest
    // holds (lone CRs, a 0x1A, a CR LF) and wherever the window ends in it.
    const std::string rests[] = {"tail\r\n", "\r\r\rtail\n",
                                 "t\x1A"
                                 "dropped\r\n",
                                 "\r\n", "\n"};
    for (const std::string& rest : rests) {
        for (bool skip : {true, false}) {
            const std::string front(TextReader::kSmallestWindow, 'f');
            TempDir dir;
            WriteBytes(dir.File("in"), front + rest + "next\n");
            TextReader reader(platform::InputFile::Open(dir.File("in")),
                              TextReader::kSmallestWindow);
            EXPECT_EQ(reader.NextLine(), front);
            EXPECT_TRUE(reader.LineGoesOn());
            if (skip) {
                reader.SkipRestOfLine();
            }
            EXPECT_FALSE(reader.AtEnd()) << rest;
            EXPECT_EQ(reader.NextLine(), "next") << rest;
            EXPECT_EQ(reader.LineNumber(), 2);
            EXPECT_TRUE(reader.AtEnd());
        }
    }
}

TEST(TextReader, ReadersAtOffsetsReadPiecesOfOneFileAtOnce) {
    TempDir dir;
    WriteBytes(dir.File("in"),
               "first\r\nsecond\nthird\r\n\x1A"
               "end");
    platform::InputFile file = platform::InputFile::Open(dir.File("in"));
    // One reader starts inside the first line and passes over its rest; another starts at the
    // third line. Both count their lines from 1 and their bytes from the file's start.
    TextReader inside = TextReader::AtOffset(file, 3);
    TextReader third = TextReader::AtOffset(file, 14);
    EXPECT_TRUE(inside.SkipThroughLineEndBefore(8));
    EXPECT_EQ(inside.BytesConsumed(), 7u);
    EXPECT_EQ(third.NextLine(), "third");
    EXPECT_EQ(inside.NextLine(), "second");
    EXPECT_EQ(inside.LineNumber(), 1);
    EXPECT_EQ(inside.BytesConsumed(), 14u);
    EXPECT_TRUE(third.AtEnd());
    // A line that runs past the limit is passed over only up to it.
    TextReader late = TextReader::AtOffset(file, 8);
    EXPECT_FALSE(late.SkipThroughLineEndBefore(12));
    EXPECT_EQ(late.BytesConsumed(), 12u);
    std::optional<TextReader::EndMark> mark = third.EndMarkBeforeMoreData();
    ASSERT_TRUE(mark.has_value());
    EXPECT_EQ(mark->line, 2);
    EXPECT_EQ(mark->bytesNotRead, 4u);
    // The file's own reader is told where the others got to.
    TextReader whole(std::move(file));
    whole.MoveTo(21, 3);
    EXPECT_EQ(whole.BytesConsumed(), 21u);
    EXPECT_EQ(whole.LineNumber(), 3);
    EXPECT_TRUE(whole.AtEnd());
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
    try {
        reader.NextLine();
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
    try {
        reader.NextLine();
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
