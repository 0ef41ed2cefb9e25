// What the file layer promises on every system, built for POSIX and Windows alike: the data
// file is never the copy, the copy appears under its name whole or not at all, a discarded copy
// leaves nothing, a file that appears meanwhile is kept, every refusal says why, reads at
// offsets, and every file opened is closed again. Each side's own behaviour (links, modes and
// signals; sharing, attributes and wide names) is tested beside its code.

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "output_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "temp_dir.h"

namespace tolvex::platform {
namespace {

using testing::NamesIn;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteAll;
using testing::WriteBytes;

// A folder with a data file; nothing the test opened may stay open.
class FileContract : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(data_, "original\r\n");
        descriptors_ = testing::OpenDescriptorCount();
    }
    void TearDown() override {
        EXPECT_EQ(testing::OpenDescriptorCount(), descriptors_) << "a file stayed open";
        EXPECT_EQ(ReadBytes(data_), "original\r\n");
    }

    // Creating `path` is refused for `problem`.
    void ExpectRefused(const std::string& path, ExistingFile existing, CreateProblem problem,
                       const InputFile* input = nullptr) {
        try {
            OutputFile::Create(path, existing, input);
            ADD_FAILURE() << "created " << path;
        } catch (const CannotCreate& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create " + path);
            EXPECT_EQ(e.problem(), problem) << path << ": " << e.Detail();
        }
    }

    TempDir dir_;
    std::string data_ = dir_.File("Day1.csv");
    int descriptors_ = 0;
};

TEST_F(FileContract, TheDataFileIsNeverTheCopyUnderItsNameOrAHardLink) {
    std::filesystem::create_hard_link(NativePath(data_), NativePath(dir_.File("hard.csv")));
    InputFile input = InputFile::Open(data_);
    for (auto existing : {ExistingFile::Replace, ExistingFile::Keep}) {
        // Refused as the data file even where an existing file would be kept anyway.
        for (const std::string& name : {data_, dir_.File("hard.csv")}) {
            ExpectRefused(name, existing, CreateProblem::IsDataFile, &input);
        }
    }
}

TEST_F(FileContract, SaysWhyItCannotCreate) {
    ExpectRefused(dir_.File("missing/out.csv"), ExistingFile::Replace, CreateProblem::NoSuchFolder);
    ExpectRefused(dir_.path(), ExistingFile::Replace, CreateProblem::IsFolder);
    WriteBytes(dir_.File("out.csv"), "older");
    ExpectRefused(dir_.File("out.csv"), ExistingFile::Keep, CreateProblem::Exists);
    EXPECT_EQ(ReadBytes(dir_.File("out.csv")), "older");
}

TEST_F(FileContract, TheNameKeepsWhatItHadUntilTheCopyIsCommitted) {
    const std::string out = dir_.File("out.csv");
    WriteBytes(out, "earlier copy");
    OutputFile file = OutputFile::Create(out, ExistingFile::Replace, nullptr);
    WriteAll(file, "new copy");
    EXPECT_EQ(ReadBytes(out), "earlier copy");
    file.Commit();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadBytes(out), "new copy");
    EXPECT_EQ(NamesIn(dir_.path()), (std::set<std::string>{"Day1.csv", "out.csv"}));
}

TEST_F(FileContract, ADiscardedCopyLeavesNothing) {
    const std::string out = dir_.File("out.csv");
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier copy" : "no earlier copy");
        if (earlier) {
            WriteBytes(out, "earlier copy");
        }
        {
            OutputFile file = OutputFile::Create(out, ExistingFile::Replace, nullptr);
            WriteAll(file, "partial");
            if (earlier) {
                file.Discard();
            }  // else destroyed without a commit
        }
        EXPECT_EQ(NamesIn(dir_.path()), earlier ? (std::set<std::string>{"Day1.csv", "out.csv"})
                                                : (std::set<std::string>{"Day1.csv"}));
        if (earlier) {
            EXPECT_EQ(ReadBytes(out), "earlier copy");
        }
    }
}

TEST_F(FileContract, AFileThatAppearedMeanwhileIsKept) {
    const std::string out = dir_.File("out.csv");
    OutputFile file = OutputFile::Create(out, ExistingFile::Keep, nullptr);
    WriteAll(file, "copy");
    WriteBytes(out, "another program's file");
    try {
        file.Commit();
        ADD_FAILURE() << "replaced a file that appeared meanwhile";
    } catch (const CannotCreate& e) {
        EXPECT_EQ(e.problem(), CreateProblem::Exists);
    }
    EXPECT_EQ(ReadBytes(out), "another program's file");
    EXPECT_EQ(NamesIn(dir_.path()), (std::set<std::string>{"Day1.csv", "out.csv"}));
}

TEST_F(FileContract, CopiesCommittedTogetherAppearAsEachOnItsOwn) {
    // Four copies: two new, one replacing an earlier file, and one whose name another program
    // took meanwhile, which is kept.
    WriteBytes(dir_.File("c.csv"), "earlier c");
    std::vector<OutputFile> copies;
    for (const char* name : {"a.csv", "b.csv", "c.csv", "d.csv"}) {
        copies.push_back(OutputFile::Create(
            dir_.File(name),
            std::string(name) == "c.csv" ? ExistingFile::Replace : ExistingFile::Keep, nullptr));
        WriteAll(copies.back(), std::string("copy ") + name);
    }
    WriteBytes(dir_.File("d.csv"), "another program's file");
    std::vector<OutputFile*> pointers;
    for (OutputFile& copy : copies) {
        pointers.push_back(&copy);
    }
    const std::vector<std::exception_ptr> errors = CommitTogether(pointers);
    ASSERT_EQ(errors.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(errors[i]) << i;
        EXPECT_FALSE(copies[i].IsOpen()) << i;
        EXPECT_EQ(copies[i].FolderNotSynced(), 0) << i;
    }
    ASSERT_TRUE(errors[3]);
    try {
        std::rethrow_exception(errors[3]);
    } catch (const CannotCreate& e) {
        EXPECT_EQ(e.problem(), CreateProblem::Exists);
    }
    EXPECT_EQ(ReadBytes(dir_.File("a.csv")), "copy a.csv");
    EXPECT_EQ(ReadBytes(dir_.File("b.csv")), "copy b.csv");
    EXPECT_EQ(ReadBytes(dir_.File("c.csv")), "copy c.csv");
    EXPECT_EQ(ReadBytes(dir_.File("d.csv")), "another program's file");
    EXPECT_EQ(NamesIn(dir_.path()),
              (std::set<std::string>{"Day1.csv", "a.csv", "b.csv", "c.csv", "d.csv"}));
}

TEST_F(FileContract, ReadsAtOffsets) {
    const std::string numbers = dir_.File("numbers.csv");
    WriteBytes(numbers, "0123456789");
    InputFile input = InputFile::Open(numbers);
    EXPECT_TRUE(input.CanReadAt());
    EXPECT_FALSE(InputFile::StandardInput().CanReadAt());
    char buffer[8];
    EXPECT_EQ(input.ReadAt(buffer, 4, 6), 4u);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(input.ReadAt(buffer, sizeof buffer, 10), 0u);
    EXPECT_EQ(input.ReadAt(buffer, sizeof buffer, 100), 0u);
    EXPECT_EQ(input.ReadAt(buffer, 3, 0), 3u);
    EXPECT_EQ(std::string(buffer, 3), "012");
}

}  // namespace
}  // namespace tolvex::platform
