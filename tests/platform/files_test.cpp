// The file layer on a real filesystem: the repaired copy appears under its name whole or not
// at all, never over the data file, and every descriptor opened is closed again.

#include "platform/files.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "injected_faults.h"
#include "platform/temporary_cleanup.h"
#include "temp_dir.h"

namespace tolvex::platform {
namespace {

using testing::FaultSchedule;
using testing::NamesIn;
using testing::ReadBytes;
using testing::ScopedFaults;
using testing::TempDir;
using testing::WriteBytes;

void WriteAll(OutputFile& file, const std::string& text) {
    file.Write(text.data(), text.size());
}

class OutputFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(data, "original\r\n");
        descriptors = testing::OpenDescriptorCount();
    }
    void TearDown() override {
        EXPECT_EQ(testing::OpenDescriptorCount(), descriptors) << "a file stayed open";
    }

    // Expects creating `path` to be refused for `problem`, leaving the data file whole.
    void ExpectRefused(const std::string& path, ExistingFile existing, CreateProblem problem,
                       const std::string& reason) {
        InputFile input = InputFile::Open(data);
        try {
            OutputFile::Create(path, existing, &input);
            ADD_FAILURE() << "created " << path;
        } catch (const CannotCreate& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create " + path);
            EXPECT_EQ(e.problem(), problem) << path;
            EXPECT_EQ(e.Detail(), "Cannot create " + path + ": " + reason);
        }
        EXPECT_EQ(ReadBytes(data), "original\r\n");
    }

    TempDir dir;
    std::string data = dir.File("Day1.csv");
    int descriptors = 0;
};

TEST_F(OutputFileTest, RefusesTheDataFileThroughSymbolicLinksAndOtherSpellings) {
    ASSERT_EQ(::symlink(data.c_str(), dir.File("link.csv").c_str()), 0);
    ASSERT_EQ(::symlink("link.csv", dir.File("link2.csv").c_str()), 0);
    for (auto existing : {ExistingFile::Replace, ExistingFile::Keep}) {
        // Refused as the data file even where an existing file would be kept anyway.
        for (const std::string& name :
             {dir.File("link.csv"), dir.File("link2.csv"), dir.path() + "/./Day1.csv"}) {
            ExpectRefused(name, existing, CreateProblem::IsDataFile, "it is the data file");
        }
    }
}

// The problems every system has are in the contract test; their words, and the problems
// only POSIX paths and permissions make, are here.
TEST_F(OutputFileTest, SaysWhyItCannotCreate) {
    ExpectRefused(dir.File("missing/out.csv"), ExistingFile::Replace, CreateProblem::NoSuchFolder,
                  "no such folder");
    ExpectRefused(data + "/out.csv", ExistingFile::Replace, CreateProblem::NoSuchFolder,
                  "no such folder");
    ExpectRefused(dir.path(), ExistingFile::Replace, CreateProblem::IsFolder, "it is a folder");
    WriteBytes(dir.File("out.csv"), "older");
    ExpectRefused(dir.File("out.csv"), ExistingFile::Keep, CreateProblem::Exists,
                  "the file exists");
    // Where permissions bind (not for the superuser), a folder that may not be written.
    ASSERT_EQ(::mkdir(dir.File("locked").c_str(), 0555), 0);
    if (::access(dir.File("locked").c_str(), W_OK) != 0) {
        ExpectRefused(dir.File("locked/out.csv"), ExistingFile::Replace,
                      CreateProblem::PermissionDenied, "permission denied");
    }
}

// The rule of Linux's fs.protected_symlinks, applied by the program itself: in a folder that is
// sticky and writable by others, a link is followed only when it is the user's own or the
// folder owner's. The links are given to another user with lchown, which takes root; the real
// program with a link planted by that user is in tests/cli/shared_folder_test.cpp.
TEST_F(OutputFileTest, InASharedFolderFollowsOnlyTheUsersOwnLinksAndTheFolderOwners) {
    const passwd* other = ::getpwnam("nobody");
    if (::geteuid() != 0 || other == nullptr) {
        GTEST_SKIP() << "needs root and a user nobody, to give links to another user";
    }
    const std::string victim = dir.File("victim");
    ASSERT_EQ(::mkdir(victim.c_str(), 0755), 0);
    WriteBytes(victim + "/v.csv", "victim's");
    // Sticky and writable by all, as /tmp; the same owned by the other user; writable by all
    // but not sticky, where anyone may remove a link anyway.
    const struct {
        const char* name;
        mode_t mode;
        bool othersFolder;
    } folders[] = {{"shared", 01777, false}, {"theirs", 01777, true}, {"open", 0777, false}};
    for (const auto& folder : folders) {
        ASSERT_EQ(::mkdir(dir.File(folder.name).c_str(), 0), 0);
        ASSERT_EQ(::chmod(dir.File(folder.name).c_str(), folder.mode), 0);
        if (folder.othersFolder) {
            ASSERT_EQ(::chown(dir.File(folder.name).c_str(), other->pw_uid, other->pw_gid), 0);
        }
    }
    const auto link = [&](const std::string& target, const std::string& at, bool others) {
        ASSERT_EQ(::symlink(target.c_str(), dir.File(at).c_str()), 0) << at;
        if (others) {
            ASSERT_EQ(::lchown(dir.File(at).c_str(), other->pw_uid, other->pw_gid), 0) << at;
        }
    };
    link(victim + "/v.csv", "shared/planted.csv", true);
    link(victim + "/new.csv", "shared/dangling.csv", true);
    link(victim, "shared/folder", true);
    link("planted.csv", "shared/mine-to-planted.csv", false);
    link(victim + "/v.csv", "shared/mine.csv", false);
    link(victim + "/v.csv", "theirs/planted.csv", true);
    link(victim + "/v.csv", "open/planted.csv", true);
    const std::string refused = " is a link owned by another user in a shared folder; not followed";
    const struct {
        const char* path;
        const char* link;  // the link refused; none: followed to the victim's file
    } cases[] = {
        {"shared/planted.csv", "shared/planted.csv"},
        {"shared/dangling.csv", "shared/dangling.csv"},
        {"shared/folder/v.csv", "shared/folder"},
        {"shared/folder/new.csv", "shared/folder"},
        {"shared/mine-to-planted.csv", "shared/planted.csv"},
        {"shared/mine.csv", nullptr},
        {"theirs/planted.csv", nullptr},
        {"open/planted.csv", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.link != nullptr) {
            for (ExistingFile existing : {ExistingFile::Replace, ExistingFile::Keep}) {
                ExpectRefused(dir.File(c.path), existing, CreateProblem::LinkInSharedFolder,
                              dir.File(c.link) + refused);
            }
            EXPECT_EQ(LinkNotToFollow(dir.File(c.path))->link, dir.File(c.link));
            continue;
        }
        EXPECT_FALSE(LinkNotToFollow(dir.File(c.path)));
        OutputFile file = OutputFile::Create(dir.File(c.path), ExistingFile::Replace, nullptr);
        WriteAll(file, c.path);
        file.Commit();
        EXPECT_EQ(ReadBytes(victim + "/v.csv"), c.path);
        WriteBytes(victim + "/v.csv", "victim's");
    }
    EXPECT_EQ(NamesIn(victim), std::set<std::string>{"v.csv"});
}

TEST_F(OutputFileTest, AnUnnamedCopyHasNoNameUntilCommitted) {
    OutputFile file = OutputFile::Create(dir.File("out.csv"), ExistingFile::Keep, nullptr);
    WriteAll(file, "copy");
    // ext4, xfs, btrfs and tmpfs give unnamed temporary files: a kill now leaves nothing.
    EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"Day1.csv"}));
    file.Commit();
    EXPECT_EQ(ReadBytes(dir.File("out.csv")), "copy");
}

// The contract test covers the unnamed copy; a hidden one is put in place another way.
TEST_F(OutputFileTest, AFileThatAppearedMeanwhileIsKeptByAHiddenCopyToo) {
    const std::string out = dir.File("named.csv");
    std::optional<OutputFile> file;
    {
        // EOPNOTSUPP on the first open: the filesystem has no unnamed temporary files.
        FaultSchedule noUnnamedFiles(SystemCall::Open, 1, {EOPNOTSUPP});
        ScopedFaults faults(noUnnamedFiles);
        file.emplace(OutputFile::Create(out, ExistingFile::Keep, nullptr));
    }
    WriteAll(*file, "copy");
    WriteBytes(out, "another program's file");
    try {
        file->Commit();
        ADD_FAILURE() << "replaced a file that appeared meanwhile";
    } catch (const CannotCreate& e) {
        EXPECT_EQ(e.problem(), CreateProblem::Exists);
    }
    file.reset();
    EXPECT_EQ(ReadBytes(out), "another program's file");
    EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"Day1.csv", "named.csv"}));
}

TEST_F(OutputFileTest, WithoutUnnamedFilesAHiddenOneIsUsedAndRemoved) {
    const std::string out = dir.File("out.csv");
    WriteBytes(out, "earlier copy");
    for (bool commit : {false, true}) {
        FaultSchedule noUnnamedFiles(SystemCall::Open, 1, {EOPNOTSUPP});
        std::optional<OutputFile> file;
        {
            ScopedFaults faults(noUnnamedFiles);
            file.emplace(OutputFile::Create(out, ExistingFile::Replace, nullptr));
        }
        WriteAll(*file, "new copy");
        std::set<std::string> names = NamesIn(dir.path());
        ASSERT_EQ(names.size(), 3u);
        names.erase("Day1.csv");
        names.erase("out.csv");
        // Hidden, and as long whatever the copy's name.
        EXPECT_TRUE(names.begin()->starts_with(".tolvex-")) << *names.begin();
        EXPECT_EQ(names.begin()->size(), 28u) << *names.begin();
        if (commit) {
            file->Commit();
        } else {
            file->Discard();
        }
        EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"Day1.csv", "out.csv"}));
        EXPECT_EQ(ReadBytes(out), commit ? "new copy" : "earlier copy");
    }
}

TEST_F(OutputFileTest, ASignalRemovesTheHiddenFile) {
#ifdef TOLVEX_TESTS_UNDER_EMULATOR
    // The removal runs on a thread of its own, started in the forked child here.
    GTEST_SKIP() << "qemu-user cannot start a thread in a forked child of a threaded process";
#endif
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        pid_t child = ::fork();
        if (child == 0) {
            FaultSchedule noUnnamedFiles(SystemCall::Open, 1, {EOPNOTSUPP});
            ScopedFaults faults(noUnnamedFiles);
            OutputFile file = OutputFile::Create(dir.File("out.csv"), ExistingFile::Keep, nullptr);
            WriteAll(file, "partial");
            ::raise(signal);
            ::_exit(0);  // not reached: the signal ends the child
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"Day1.csv"})) << signal;
    }
}

// Where the last words of the test below put their copy.
std::string lastWordsPath;

void SayLastWords(int signal) {
    OutputFile file = OutputFile::Create(lastWordsPath, ExistingFile::Keep, nullptr);
    WriteAll(file, "ended by " + std::to_string(signal));
    file.Commit();
}

TEST_F(OutputFileTest, LastWordsArePutInPlaceBeforeASignalEndsTheProgram) {
#ifdef TOLVEX_TESTS_UNDER_EMULATOR
    GTEST_SKIP() << "qemu-user cannot start a thread in a forked child of a threaded process";
#endif
    lastWordsPath = dir.File("last.csv");
    pid_t child = ::fork();
    if (child == 0) {
        OnTermination(SayLastWords);
        FaultSchedule noUnnamedFiles(SystemCall::Open, 1, {EOPNOTSUPP});
        ScopedFaults faults(noUnnamedFiles);
        OutputFile file = OutputFile::Create(dir.File("out.csv"), ExistingFile::Keep, nullptr);
        WriteAll(file, "partial");
        ::raise(SIGTERM);
        for (;;) {
            ::pause();  // the signal's thread ends the child
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(ReadBytes(lastWordsPath), "ended by " + std::to_string(SIGTERM));
    EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"Day1.csv", "last.csv"}));
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsPermissionBits) {
    const std::string out = dir.File("out.csv");
    WriteBytes(out, "earlier");
    ASSERT_EQ(::chmod(out.c_str(), 0640), 0);
    OutputFile file = OutputFile::Create(out, ExistingFile::Replace, nullptr);
    WriteAll(file, "new");
    file.Commit();
    struct stat info {};
    ASSERT_EQ(::stat(out.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A new file gets the bits of any new file: 0666 less the umask.
    const mode_t mask = ::umask(0022);
    OutputFile fresh = OutputFile::Create(dir.File("new.csv"), ExistingFile::Keep, nullptr);
    fresh.Commit();
    ::umask(mask);
    ASSERT_EQ(::stat(dir.File("new.csv").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(OutputFileTest, ASymbolicLinkReplacesTheFileItPointsTo) {
    ASSERT_EQ(::mkdir(dir.File("copies").c_str(), 0755), 0);
    WriteBytes(dir.File("copies/real.csv"), "earlier");
    ASSERT_EQ(::symlink("copies/real.csv", dir.File("link.csv").c_str()), 0);
    ASSERT_EQ(::symlink("link.csv", dir.File("link2.csv").c_str()), 0);
    ASSERT_EQ(::symlink("copies", dir.File("folder").c_str()), 0);
    for (const char* name : {"link.csv", "link2.csv", "folder/real.csv"}) {
        OutputFile file = OutputFile::Create(dir.File(name), ExistingFile::Replace, nullptr);
        WriteAll(file, name);
        file.Commit();
        EXPECT_EQ(ReadBytes(dir.File("copies/real.csv")), name);
    }
    for (const char* name : {"link.csv", "link2.csv", "folder"}) {
        struct stat info {};
        ASSERT_EQ(::lstat(dir.File(name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << name << " is no longer a link";
    }
    EXPECT_EQ(NamesIn(dir.File("copies")), (std::set<std::string>{"real.csv"}));
}

// A link to nothing would create a file wherever its maker chose: never followed, whoever
// made it, with or without a chain of links before it.
TEST_F(OutputFileTest, NeverCreatesAFileThroughALinkToNothing) {
    ASSERT_EQ(::mkdir(dir.File("copies").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("copies/new.csv", dir.File("dangling.csv").c_str()), 0);
    ASSERT_EQ(::symlink("dangling.csv", dir.File("chain.csv").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere/new.csv", dir.File("no-folder.csv").c_str()), 0);
    for (const char* name : {"dangling.csv", "chain.csv", "no-folder.csv"}) {
        for (ExistingFile existing : {ExistingFile::Replace, ExistingFile::Keep}) {
            ExpectRefused(
                dir.File(name), existing, CreateProblem::DanglingLink,
                dir.File(name) + " is a link to a path that does not exist; not followed");
        }
    }
    EXPECT_EQ(NamesIn(dir.File("copies")), std::set<std::string>{});
    EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"Day1.csv", "chain.csv", "copies",
                                                          "dangling.csv", "no-folder.csv"}));
}

TEST_F(OutputFileTest, ADeviceIsWrittenInPlace) {
    // Writing a character device replaces no file: no --force is needed.
    for (ExistingFile existing : {ExistingFile::Replace, ExistingFile::Keep}) {
        OutputFile file = OutputFile::Create("/dev/null", existing, nullptr);
        WriteAll(file, "gone");
        file.Commit();
    }
    // /dev/stdout leads through /proc to whatever standard output is, a pipe here.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(pipe[1], STDOUT_FILENO);
    {
        OutputFile file = OutputFile::Create("/dev/stdout", ExistingFile::Keep, nullptr);
        WriteAll(file, "through");
        file.Commit();
    }
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(pipe[1]);
    char got[16] = {};
    EXPECT_EQ(::read(pipe[0], got, sizeof got), 7);
    EXPECT_EQ(std::string(got), "through");
    ::close(pipe[0]);
}

TEST_F(OutputFileTest, CreatingAndFailingClosesEverything) {
    ExpectRefused(data, ExistingFile::Replace, CreateProblem::IsDataFile, "it is the data file");
    const std::string out = dir.File("out.csv");
    struct Step {
        SystemCall call;
        int nth;
    };
    // Each call of a commit failing in turn: the copy is discarded, the name keeps what it had.
    for (Step step : {Step{SystemCall::Sync, 1}, Step{SystemCall::Rename, 1},
                      Step{SystemCall::Rename, 2}, Step{SystemCall::Write, 1}}) {
        WriteBytes(out, "earlier");
        FaultSchedule failure(step.call, step.nth, {EIO});
        ScopedFaults faults(failure);
        try {
            OutputFile file = OutputFile::Create(out, ExistingFile::Replace, nullptr);
            WriteAll(file, "new");
            file.Commit();
            ADD_FAILURE() << "no failure";
        } catch (const IoFailure& e) {
            EXPECT_EQ(e.code(), EIO);
        }
        EXPECT_EQ(ReadBytes(out), "earlier");
        EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"Day1.csv", "out.csv"}));
    }
}

TEST_F(OutputFileTest, ACopyHandedToTheDiskAsItGrowsIsStillWholeOrNothing) {
    // Megabytes written in the writer's pieces: the disk is asked to start writing them several
    // times before the commit, whose sync still decides.
    std::string text;
    for (int line = 0; text.size() < 9u << 20; ++line) {
        text += std::to_string(line) + ", 0.0, 0.0\r\n";
    }
    const std::string out = dir.File("out.csv");
    for (bool syncFails : {false, true}) {
        WriteBytes(out, "earlier");
        FaultSchedule failure(SystemCall::Sync, 1, {EIO});
        std::optional<ScopedFaults> faults;
        if (syncFails) {
            faults.emplace(failure);
        }
        try {
            OutputFile file = OutputFile::Create(out, ExistingFile::Replace, nullptr);
            for (std::size_t at = 0; at < text.size(); at += 256 * 1024) {
                file.Write(text.data() + at, std::min<std::size_t>(256 * 1024, text.size() - at));
            }
            file.Commit();
            EXPECT_FALSE(syncFails) << "no failure";
        } catch (const IoFailure& e) {
            EXPECT_TRUE(syncFails) << e.what();
            EXPECT_EQ(e.code(), EIO);
        }
        EXPECT_TRUE(ReadBytes(out) == (syncFails ? "earlier" : text));
        EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"Day1.csv", "out.csv"}));
    }
}

// Copies committed together, with each sync, link and rename of the group failing in turn, on
// a disk with unnamed temporary files and on one without: every name holds what it had or the
// whole copy, a copy said to be in place is, one said to have failed is not, and no temporary
// file is left.
TEST_F(OutputFileTest, CopiesCommittedTogetherAreWholeOrAbsentWhateverFails) {
    constexpr int kCopies = 5;
    for (bool named : {false, true}) {
        for (SystemCall call : {SystemCall::Sync, SystemCall::Rename}) {
            for (int nth = 1; nth <= 2 * kCopies + 1; ++nth) {
                SCOPED_TRACE((named ? "named, " : "unnamed, ") +
                             std::string(call == SystemCall::Sync ? "sync " : "rename ") +
                             std::to_string(nth));
                std::vector<std::string> names;
                std::vector<OutputFile> copies;
                for (int i = 0; i < kCopies; ++i) {
                    names.push_back(dir.File("out" + std::to_string(i) + ".csv"));
                    WriteBytes(names.back(), "earlier");
                    // Three opens a copy: the unnamed file, refused, the hidden one, its folder.
                    FaultSchedule noUnnamedFiles(SystemCall::Open, 1, {EOPNOTSUPP});
                    std::optional<ScopedFaults> faults;
                    if (named) {
                        faults.emplace(noUnnamedFiles);
                    }
                    copies.push_back(
                        OutputFile::Create(names.back(), ExistingFile::Replace, nullptr));
                    WriteAll(copies.back(), "whole copy " + std::to_string(i));
                }
                std::vector<OutputFile*> pointers;
                for (OutputFile& copy : copies) {
                    pointers.push_back(&copy);
                }
                FaultSchedule failing(call, nth, {EIO});
                std::vector<std::exception_ptr> errors;
                {
                    ScopedFaults faults(failing);
                    errors = CommitTogether(pointers);
                }
                // One sync of the filesystem for all the copies where it covers them (else one
                // each), then one of their folder; a replaced copy is renamed into place, after
                // a link to a hidden name when it has none.
                const int fileSyncs = failing.Count(SystemCall::Sync) == kCopies + 1 ? kCopies : 1;
                const int placings = named ? 1 : 2;
                std::set<int> failed;
                if (call == SystemCall::Sync && nth <= fileSyncs) {
                    failed = fileSyncs == 1 ? std::set<int>{0, 1, 2, 3, 4} : std::set<int>{nth - 1};
                } else if (call == SystemCall::Rename && nth <= placings * kCopies) {
                    failed = {(nth - 1) / placings};
                }
                const bool folderFailed = call == SystemCall::Sync && nth == fileSyncs + 1;
                for (int i = 0; i < kCopies; ++i) {
                    EXPECT_EQ(static_cast<bool>(errors[i]), failed.count(i) > 0) << i;
                    EXPECT_EQ(ReadBytes(names[i]),
                              errors[i] ? "earlier" : "whole copy " + std::to_string(i))
                        << i;
                    EXPECT_FALSE(copies[i].IsOpen()) << i;
                    if (!errors[i]) {
                        EXPECT_EQ(copies[i].FolderNotSynced(), folderFailed ? EIO : 0) << i;
                    }
                }
                std::set<std::string> expected = {"Day1.csv"};
                for (int i = 0; i < kCopies; ++i) {
                    expected.insert("out" + std::to_string(i) + ".csv");
                }
                EXPECT_EQ(NamesIn(dir.path()), expected);
            }
        }
    }
}

TEST(InputFile, OpensReadsAndTellsItsSize) {
    TempDir dir;
    WriteBytes(dir.File("in"), "12345");
    InputFile file = InputFile::Open(dir.File("in"));
    EXPECT_EQ(file.Size(), 5u);
    EXPECT_EQ(file.Identity(), IdentityOf(dir.File("in")));
    char buffer[8];
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 5u);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    try {
        InputFile::Open(dir.File("missing"));
        FAIL() << "opened a missing file";
    } catch (const IoFailure& e) {
        EXPECT_EQ(e.code(), ENOENT);
        EXPECT_EQ(e.Detail(),
                  "File not found (no such file or directory) opening " + dir.File("missing"));
    }
}

TEST(InputFile, RetriesInterruptedAndShortReads) {
    TempDir dir;
    WriteBytes(dir.File("in"), "abcdef");
    InputFile file = InputFile::Open(dir.File("in"));
    char buffer[8];
    {
        FaultSchedule interrupted(SystemCall::Read, 1, {EINTR});
        ScopedFaults faults(interrupted);
        EXPECT_EQ(file.Read(buffer, sizeof buffer), 6u);
    }
}

// A signal may interrupt an open of a slow file before anything happened: it is tried again.
TEST(InputFile, RetriesAnInterruptedOpen) {
    TempDir dir;
    WriteBytes(dir.File("in"), "abcdef");
    FaultSchedule interrupted(SystemCall::Open, 1, {EINTR});
    interrupted.Fail(SystemCall::Open, 2, {EINTR});
    ScopedFaults faults(interrupted);
    InputFile file = InputFile::Open(dir.File("in"));
    char buffer[8];
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 6u);
}

// Reading at offsets as such is in the contract test; here, its interruptions and failures.
TEST(InputFile, ReadsAtOffsetsThroughInterruptionsAndFailures) {
    TempDir dir;
    WriteBytes(dir.File("in"), "0123456789");
    InputFile file = InputFile::Open(dir.File("in"));
    char buffer[8];
    {
        FaultSchedule faults(SystemCall::Read, 1, {EINTR});
        faults.Fail(SystemCall::Read, 2, {0, 2});
        ScopedFaults installed(faults);
        EXPECT_EQ(file.ReadAt(buffer, 5, 1), 2u);  // retried, then cut short
        EXPECT_EQ(std::string(buffer, 2), "12");
    }
    {
        FaultSchedule failing(SystemCall::Read, 1, {EIO});
        ScopedFaults installed(failing);
        EXPECT_THROW(file.ReadAt(buffer, 5, 1), IoFailure);
    }
    // Standard input may stand anywhere in its file, and a pipe has no offsets.
    EXPECT_FALSE(InputFile::StandardInput().CanReadAt());
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    EXPECT_FALSE(InputFile::FromDescriptor(ends[0], true).CanReadAt());
    ::close(ends[1]);
}

TEST(EntryKey, IsTheSameForEverySpellingOfOneEntry) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("sub", dir.File("alias").c_str()), 0);
    ASSERT_EQ(::symlink("sub/x.csv", dir.File("xlink.csv").c_str()), 0);
    const EntryKey key = KeyOfEntry(dir.File("sub/x.csv"));
    for (const std::string& spelling : {dir.File("sub/./x.csv"), dir.File("sub/../sub/x.csv"),
                                        dir.File("alias/x.csv"), dir.File("xlink.csv")}) {
        EXPECT_TRUE(KeyOfEntry(spelling) == key) << spelling;
    }
    EXPECT_FALSE(KeyOfEntry(dir.File("sub/y.csv")) == key);
    // A folder that does not exist yet is known by its path.
    EXPECT_TRUE(KeyOfEntry(dir.File("new/./a.csv")) == KeyOfEntry(dir.File("new/a.csv")));
}

}  // namespace
}  // namespace tolvex::platform
