/*
 * Checks what CreateRepairedFile leaves on a real file system. A fixture writes a small data file
 * into a temporary folder, opens it with a TextReader and asks for an output path. A refusal must
 * arrive as CannotCreate with the system's error number and leave files as they were; a success
 * hands back a TextWriter on an emptied file.
 */
#include "engine/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

class CreateRepairedFileTest : public ::testing::Test {
  protected:
    void SetUp() override { WriteBytes(data, "original\r\n"); }

    // Expects creating `path` to fail with "Cannot create" and the system's error number
    // `code`, and to leave the data file whole.
    void ExpectCannotCreate(const std::string& path, ExistingOutput existing, int code) {
        TextReader reader = TextReader::Open(data);
        try {
            CreateRepairedFile(path, reader, existing);
            ADD_FAILURE() << "created " << path;
        } catch (const CannotCreate& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create " + path);
            EXPECT_EQ(e.code(), code) << path;
        }
        // Read back after the attempt, because opening the path for truncation before noticing
        // that it is the data file would leave nothing here.
        EXPECT_EQ(ReadBytes(data), "original\r\n");
    }

    TempDir dir;
    // Must stay declared after `dir`: members are initialised in declaration order, and this one
    // calls `dir.File`.
    std::string data = dir.File("Day1.csv");
};

TEST_F(CreateRepairedFileTest, RefusesTheDataFileUnderAnyName) {
    ASSERT_EQ(::symlink(data.c_str(), dir.File("link.csv").c_str()), 0);
    // A hard link is a second name for the same file, with no link to resolve, so comparing
    // resolved paths would not catch it.
    ASSERT_EQ(::link(data.c_str(), dir.File("hard.csv").c_str()), 0);
    for (auto existing : {ExistingOutput::Replace, ExistingOutput::Keep}) {
        // Refused as the data file (EBUSY) even where an existing file would be kept anyway.
        ExpectCannotCreate(data, existing, EBUSY);
        ExpectCannotCreate(dir.File("link.csv"), existing, EBUSY);
        ExpectCannotCreate(dir.File("hard.csv"), existing, EBUSY);
        ExpectCannotCreate(dir.path() + "/./Day1.csv", existing, EBUSY);
    }
}

TEST_F(CreateRepairedFileTest, FailsInAMissingFolder) {
    ExpectCannotCreate(dir.File("missing/out.csv"), ExistingOutput::Replace, ENOENT);
}

TEST_F(CreateRepairedFileTest, KeepsAnExistingFileUnlessToldToReplaceIt) {
    std::string out = dir.File("out.csv");
    WriteBytes(out, "older");
    TextReader reader = TextReader::Open(data);
    try {
        CreateRepairedFile(out, reader, ExistingOutput::Keep);
        FAIL() << "replaced an existing file";
    } catch (const CannotCreate& e) {
        EXPECT_EQ(e.code(), EEXIST);
    }
    EXPECT_EQ(ReadBytes(out), "older");
    TextWriter writer = CreateRepairedFile(out, reader, ExistingOutput::Replace);
    // Replace empties the file on creation, before the first WriteLine.
    EXPECT_EQ(ReadBytes(out), "");
    writer.WriteLine("new");
    writer.Close();
    EXPECT_EQ(ReadBytes(out), "new\r\n");
}

TEST_F(CreateRepairedFileTest, ClosesWhatItOpenedWhenItFails) {
    // Counted before the helper opens its own reader, so a descriptor left behind by either shows
    // in the second count.
    int before = testing::OpenDescriptorCount();
    ExpectCannotCreate(data, ExistingOutput::Replace, EBUSY);
    EXPECT_EQ(testing::OpenDescriptorCount(), before);
}

}  // namespace
}  // namespace tolvex
