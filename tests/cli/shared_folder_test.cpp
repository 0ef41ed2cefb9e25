// The real program in a shared folder (sticky and writable by all, as /tmp or a lab's drop
// folder), where another user, `nobody`, plants links with runuser: a link is followed only when
// it is the user's own or the folder owner's, for the copy's name, -o, the report and
// --out-dir alike, when resuming (--skip-existing) and merging reports too, and a link to
// nothing never creates a file. Needs root (runuser); skipped,
// saying so, elsewhere.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "program_run.h"
#include "sample_files.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::ProgramRun;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

using testing::kRepairedSample;
using testing::kSample;
constexpr const char* kRunuser = "/usr/sbin/runuser";
const std::string kPlanted = " is a link owned by another user in a shared folder; not followed";
const std::string kToNothing = " is a link to a path that does not exist; not followed";

// Every entry of a folder with what it holds (a file's bytes, a link's target), to show that
// nothing in it changed.
std::map<std::string, std::string> Contents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink()) {
            contents[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        } else {
            contents[name] = entry.is_regular_file() ? ReadBytes(entry.path().string()) : "/";
        }
    }
    return contents;
}

// A shared folder holding the data file, owned by root, and a victim's folder beside it with a
// file, an earlier copy and an earlier report that a planted link may point at.
class SharedFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0 || ::getpwnam("nobody") == nullptr || ::access(kRunuser, X_OK) != 0) {
            GTEST_SKIP() << "needs root, runuser and a user nobody to plant links as another user";
        }
        // The other user reaches the folders, and runs a copy of the program of its own.
        ASSERT_EQ(::chmod(base_.path().c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(shared_.c_str(), 0), 0);
        ASSERT_EQ(::chmod(shared_.c_str(), 01777), 0);
        ASSERT_EQ(::mkdir(victim_.c_str(), 0755), 0);
        WriteBytes(shared_ + "/Day1.csv", ReadBytes(kSample));
        WriteBytes(victim_ + "/v.csv", "the victim's file\r\n");
        WriteBytes(victim_ + "/Day1.repaired.csv", "the victim's earlier copy\r\n");
        WriteBytes(victim_ + "/report.csv", "file,line,what,detail\r\nold.csv,0,empty,\r\n");
        std::filesystem::copy_file(TOLVEX_REPAIR_PROGRAM, program_);
        ASSERT_EQ(::chmod(program_.c_str(), 0755), 0);
    }

    // Runs a command as `nobody`, in the shared folder.
    ProgramRun AsNobody(std::vector<std::string> command) const {
        command.insert(command.begin(), {"-u", "nobody", "--"});
        testing::ProgramSetup setup;
        setup.folder = shared_;
        return testing::RunProgram(kRunuser, command, setup);
    }
    void Plant(const std::string& target, const std::string& link) const {
        const ProgramRun run = AsNobody({"/bin/ln", "-s", target, link});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    // The program, run by root in the shared folder.
    ProgramRun Repair(const std::vector<std::string>& args) const {
        testing::ProgramSetup setup;
        setup.folder = shared_;
        return testing::RunProgram(program_, args, setup);
    }

    TempDir base_;
    const std::string shared_ = base_.File("shared");
    const std::string victim_ = base_.File("victim");
    const std::string program_ = base_.File("tolvex-repair");
};

TEST_F(SharedFolder, ALinkPlantedByAnotherUserIsRefusedAndNothingIsWritten) {
    const struct {
        const char* what;
        const char* link;            // planted in the shared folder
        const char* liveTarget;      // in the victim's folder
        const char* danglingTarget;  // in the victim's folder, not there
        std::vector<std::string> args;
        const char* refused;  // the link the message names
    } cases[] = {
        {"the copy's name",
         "Day1.repaired.csv",
         "Day1.repaired.csv",
         "new.csv",
         {"Day1.csv"},
         "Day1.repaired.csv"},
        {"-o", "out.csv", "v.csv", "new.csv", {"Day1.csv", "-o", "out.csv"}, "out.csv"},
        {"a folder on the way of -o",
         "drop",
         "",
         "newdir",
         {"Day1.csv", "-o", "drop/v.csv"},
         "drop"},
        {"the report",
         "report.csv",
         "report.csv",
         "new.csv",
         {"Day1.csv", "-o", "copy.csv", "--report", "report.csv"},
         "report.csv"},
        {"--out-dir", "out", "", "newdir", {"Day1.csv", "--out-dir", "out"}, "out"},
        {"a folder on the way of --out-dir",
         "drop",
         "",
         "newdir",
         {"Day1.csv", "--out-dir", "drop/sub"},
         "drop"},
    };
    const std::map<std::string, std::string> victimHad = Contents(victim_);
    for (const auto& c : cases) {
        for (bool live : {true, false}) {
            for (bool force : {false, true}) {
                const std::string target = victim_ + "/" + (live ? c.liveTarget : c.danglingTarget);
                SCOPED_TRACE(std::string(c.what) + (live ? ", live" : ", dangling") +
                             (force ? ", --force" : ""));
                Plant(target, c.link);
                std::vector<std::string> args = c.args;
                if (force) {
                    args.push_back("--force");
                }
                const ProgramRun run = Repair(args);
                EXPECT_EQ(run.status, 3) << run.err;
                EXPECT_NE(run.err.find(std::string(c.refused) + kPlanted), std::string::npos)
                    << run.err;
                // A refusal that --force would not change does not suggest it.
                EXPECT_EQ(run.err.find("--force"), std::string::npos) << run.err;
                EXPECT_EQ(run.out.find("repaired Day1"), std::string::npos) << run.out;
                EXPECT_EQ(Contents(victim_), victimHad);
                EXPECT_EQ(Contents(shared_),
                          (std::map<std::string, std::string>{{"Day1.csv", ReadBytes(kSample)},
                                                              {c.link, "-> " + target}}));
                std::filesystem::remove(shared_ + "/" + c.link);
            }
        }
    }
}

// Resuming a batch reads the copy at each copy's name, and merging reports writes one: a link
// planted there is no copy of the user's to skip, and no report to write through.
TEST_F(SharedFolder, ResumingAndMergingRefuseAPlantedLinkToo) {
    // The victim's own repaired copy, which a resumed run would take for done.
    WriteBytes(victim_ + "/Day1.repaired.csv", ReadBytes(kRepairedSample));
    const std::string part = base_.File("part.csv");
    WriteBytes(part, "file,line,what,detail\r\nDay1.csv,0,empty,\r\n");
    const struct {
        const char* what;
        const char* link;  // planted in the shared folder, to the victim's file of that name
        std::vector<std::string> args;
    } cases[] = {
        {"--skip-existing", "Day1.repaired.csv", {"Day1.csv", "--skip-existing"}},
        {"--merge-reports", "report.csv", {"--merge-reports", part, "--report", "report.csv"}},
    };
    const std::map<std::string, std::string> victimHad = Contents(victim_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = victim_ + "/" + c.link;
        Plant(target, c.link);
        const ProgramRun run = Repair(c.args);
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_NE(run.err.find(c.link + kPlanted), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("--force"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("skipped"), std::string::npos) << run.out;
        EXPECT_EQ(Contents(victim_), victimHad);
        EXPECT_EQ(Contents(shared_),
                  (std::map<std::string, std::string>{{"Day1.csv", ReadBytes(kSample)},
                                                      {c.link, "-> " + target}}));
        std::filesystem::remove(shared_ + "/" + c.link);
    }
}

TEST_F(SharedFolder, TheUsersOwnLinksAndTheFolderOwnersAreFollowed) {
    // Root's own link in its shared folder, to its own earlier copy: replaced with --force.
    WriteBytes(base_.File("mine.csv"), "my earlier copy\r\n");
    ASSERT_EQ(::symlink(base_.File("mine.csv").c_str(), (shared_ + "/mine.csv").c_str()), 0);
    ProgramRun run = Repair({"Day1.csv", "-o", "mine.csv", "--force"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(base_.File("mine.csv")), ReadBytes(kRepairedSample));

    // Its own link to nothing is refused all the same, and creates nothing.
    ASSERT_EQ(::symlink(base_.File("gone.csv").c_str(), (shared_ + "/gone.csv").c_str()), 0);
    run = Repair({"Day1.csv", "-o", "gone.csv"});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("gone.csv" + kToNothing), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(base_.File("gone.csv")));

    // Run by nobody: root's link is the folder owner's, so it is followed into nobody's folder.
    const std::string theirs = base_.File("theirs");
    ASSERT_EQ(::mkdir(theirs.c_str(), 0755), 0);
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_EQ(::chown(theirs.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::symlink((theirs + "/copy.csv").c_str(), (shared_ + "/to-theirs.csv").c_str()), 0);
    WriteBytes(theirs + "/copy.csv", "an earlier copy\r\n");
    ASSERT_EQ(::chown((theirs + "/copy.csv").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    run = AsNobody({program_, "Day1.csv", "-o", "to-theirs.csv", "--force"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(theirs + "/copy.csv"), ReadBytes(kRepairedSample));
}

TEST_F(SharedFolder, AReadOnlyCopyIsSaidToBeReadOnly) {
    // As nobody, since root may write any file.
    const std::string theirs = base_.File("theirs");
    ASSERT_EQ(::mkdir(theirs.c_str(), 0777), 0);
    WriteBytes(theirs + "/ro.csv", "kept\r\n");
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_EQ(::chown((theirs + "/ro.csv").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chmod((theirs + "/ro.csv").c_str(), 0444), 0);
    const ProgramRun run = AsNobody({program_, "Day1.csv", "-o", theirs + "/ro.csv", "--force"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Cannot create " + theirs + "/ro.csv: it is read-only"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(theirs + "/ro.csv"), "kept\r\n");
}

}  // namespace
}  // namespace tolvex
