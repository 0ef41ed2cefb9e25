/*
 * Writes files through TextWriter and compares the bytes found under their names afterwards. Text
 * is held in a buffer, so a failed write may surface only in Close, which is why the failure tests
 * expect the exception there. A file made by CreateAt takes its name only on a successful Close or
 * a CloseAfterError that keeps it; until then an earlier file of that name stays as it was.
 */
#include "engine/text_writer.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/errors.h"
#include "injected_faults.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Replace lets a test put "earlier" at the path first and then see whether the writer's output
// took its place.
TextWriter CreateAt(const std::string& path) {
    return TextWriter(platform::OutputFile::Create(path, platform::ExistingFile::Replace, nullptr));
}

TEST(TextWriter, WritesPiecesAndEndsLinesWithCrLf) {
    TempDir dir;
    TextWriter writer = CreateAt(dir.File("out"));
    writer.Write("Repaired ");
    writer.WriteLine("Title");
    writer.EndLine();
    // The explicit length keeps the NUL, at which a plain literal would end.
    writer.Write(std::string("\0\xff", 2));
    writer.Close();
    // The 20 bytes are 14 of text, two CR LF pairs and the last 2, after which Close adds no line
    // end.
    EXPECT_EQ(ReadBytes(dir.File("out")), std::string("Repaired Title\r\n\r\n\0\xff", 20));
}

TEST(TextWriter, WritesPiecesLargerThanItsBuffer) {
    TempDir dir;
    TextWriter writer = CreateAt(dir.File("out"));
    std::string small(1000, 'a');
    // The 7 extra bytes keep the size from being a multiple of 256 KiB. The small pieces on either
    // side show that held bytes go out before a large piece and later ones after it.
    std::string large(3 * 256 * 1024 + 7, 'b');
    writer.Write(small);
    writer.WriteLine(large);
    writer.Write(small);
    writer.Close();
    EXPECT_EQ(ReadBytes(dir.File("out")), small + large + "\r\n" + small);
}

TEST(TextWriter, WritesLinesPrintedInPlaceAmongPieces) {
    TempDir dir;
    TextWriter writer = CreateAt(dir.File("out"));
    std::string expected;
    // Enough lines to fill the buffer several times over, between pieces written the usual way.
    for (int i = 0; i < 20'000; ++i) {
        const std::string text = "line " + std::to_string(i) + std::string(i % 97, '.');
        // Room is asked for the text alone; CommitLine takes the pointer just past the text and
        // adds the CR LF itself. The varying lengths let lines meet the buffer's end at different
        // places.
        char* at = writer.LineRoom(text.size());
        std::memcpy(at, text.data(), text.size());
        writer.CommitLine(at + text.size());
        writer.Write("|");
        expected += text + "\r\n|";
    }
    // Room asked for and never committed writes nothing.
    std::memcpy(writer.LineRoom(5), "never", 5);
    writer.Close();
    EXPECT_EQ(ReadBytes(dir.File("out")), expected);
}

TEST(TextWriter, AFullDiskIsAnIoFailure) {
    TempDir dir;
    WriteBytes(dir.File("out"), "earlier");
    TextWriter writer = CreateAt(dir.File("out"));
    writer.WriteLine("held in the buffer");
    testing::FaultSchedule full(platform::SystemCall::Write, 1, {testing::kDiskFull});
    try {
        // The faults last only for the try block, so they are gone before the handler runs and the
        // file is read back.
        testing::ScopedFaults faults(full);
        writer.Close();
        FAIL() << "closed without an error";
    } catch (const IoFailure& e) {
        EXPECT_EQ(e.code(), testing::kDiskFull);
        EXPECT_EQ(std::string(e.what()), IoErrorMessage(testing::kDiskFull));
        EXPECT_TRUE(e.Detail().ends_with(" writing " + dir.File("out"))) << e.Detail();
    }
    // A failed Close still leaves the writer closed, and the earlier file untouched.
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(ReadBytes(dir.File("out")), "earlier");
}

#ifndef _WIN32
// A device cannot be replaced: it is written in place, and its failure is the writer's.
TEST(TextWriter, AFullDeviceIsAnIoFailure) {
    // On Linux this device opens normally but fails each write with ENOSPC, which is 28.
    int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    TextWriter writer(platform::OutputFile::FromDescriptor(fd, true, "/dev/full"));
    writer.WriteLine("held in the buffer");
    try {
        writer.Close();
        FAIL() << "closed /dev/full without an error";
    } catch (const IoFailure& e) {
        EXPECT_EQ(e.code(), ENOSPC);
        EXPECT_STREQ(e.what(), "I/O error 28");
        // The message from what() has only the number; Detail adds the reason and the path.
        EXPECT_EQ(e.Detail(), "I/O error 28 (no space left on device) writing /dev/full");
    }
    EXPECT_FALSE(writer.IsOpen());
}
#endif

TEST(TextWriter, ClosingAfterAnErrorKeepsWhatWasWrittenOnlyWhenAsked) {
    TempDir dir;
    // Counted before a writer opens anything, so the equal count at the end shows that both the
    // kept and the dropped file gave back their descriptors.
    int before = testing::OpenDescriptorCount();
    for (bool keep : {true, false}) {
        const std::string path = dir.File(keep ? "kept" : "dropped");
        WriteBytes(path, "earlier");
        TextWriter writer = CreateAt(path);
        writer.WriteLine("new");
        writer.CloseAfterError(keep);
        EXPECT_FALSE(writer.IsOpen());
        writer.CloseAfterError(keep);  // twice is harmless
        EXPECT_EQ(ReadBytes(path), keep ? "new\r\n" : "earlier");
    }
    EXPECT_EQ(testing::OpenDescriptorCount(), before);
}

TEST(TextWriter, DestroyingWithoutClosingLeavesTheNameAsItWas) {
    TempDir dir;
    WriteBytes(dir.File("out"), "earlier");
    {
        // The inner block destroys the writer before the check. Even with part of the 600 KiB
        // already out of the buffer, the name must still hold "earlier".
        TextWriter writer = CreateAt(dir.File("out"));
        writer.Write("held");
        writer.Write(std::string(600 * 1024, 'x'));  // some of it written out already
    }
    EXPECT_EQ(ReadBytes(dir.File("out")), "earlier");
    {
        // With no earlier file, an abandoned writer must leave nothing under the name.
        TextWriter writer = CreateAt(dir.File("new"));
        writer.Write("held");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("new")));
}

}  // namespace
}  // namespace tolvex
