// What the real program tells of each file as it reaches a lab user (damaged_layouts.h): its
// verdict, its messages and status, its report's kinds, the same with --check (which writes
// nothing) and --quiet (which hides none of it), and a copy that is the run's own, byte for
// byte, whatever was told of it or whether it was repaired anyway.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "damaged_layouts.h"
#include "own_copy.h"
#include "program_run.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::Layout;
using testing::NamesIn;
using testing::ProgramRun;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

class Verdicts : public ::testing::Test {
  protected:
    ProgramRun Run(const std::vector<std::string>& args) {
        testing::ProgramSetup setup;
        setup.folder = dir_.path();
        return testing::RunProgram(TOLVEX_REPAIR_PROGRAM, args, setup);
    }

    // The report's kinds, each once, in the order they first come.
    std::vector<std::string> KindsIn(const std::string& report) {
        std::vector<std::string> kinds;
        const std::string text = ReadBytes(dir_.File(report));
        for (std::size_t at = text.find("\r\n") + 2; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            const std::string record = text.substr(at, end - at);
            const std::size_t what = record.find(',', record.find(',') + 1) + 1;
            const std::string kind = record.substr(what, record.find(',', what) - what);
            if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
                kinds.push_back(kind);
            }
            at = end + 2;
        }
        return kinds;
    }

    // A repaired copy met by a batch is already done: skipped, with status 0, in a repair and
    // in a check alike, and nothing is written. Named alone with -o, it is refused.
    void ExpectSkippedInBatchAndRefusedAlone(const Layout& layout, const std::string& said) {
        WriteBytes(dir_.File(layout.file), layout.bytes);
        const std::set<std::string> before = NamesIn(dir_.path());
        const std::string skipped = "skipped " + layout.file + ": " + layout.skippedInBatch + "\n";
        for (const std::string done : {"repaired", "checked"}) {
            std::vector<std::string> args = {layout.file};
            if (done == "checked") {
                args.insert(args.begin(), "--check");
            }
            ProgramRun run = Run(args);
            EXPECT_EQ(run.status, 0) << done;
            EXPECT_EQ(run.err, "") << done;
            EXPECT_EQ(run.out, skipped + "0 " + done + ", 0 refused, 0 failed, 1 skipped\n");
            EXPECT_EQ(NamesIn(dir_.path()), before) << done;
        }
        ProgramRun run = Run({layout.file, "-o", "out.csv"});
        EXPECT_EQ(run.status, layout.status) << run.err;
        EXPECT_EQ(run.err, said);
        EXPECT_EQ(NamesIn(dir_.path()), before);
        std::filesystem::remove(dir_.File(layout.file));
    }

    TempDir dir_;
};

std::string CopyOf(const std::string& file) {
    return file.substr(0, file.find(".csv")) + ".repaired.csv";
}

// A check's words: those of the repair, without the copy it does not make.
std::string Checked(std::string said) {
    for (std::size_t at = said.find(" -> COPY"); at != std::string::npos;
         at = said.find(" -> COPY")) {
        said.erase(at, 8);
    }
    return said;
}

// The batch's summary: "1 repaired, 0 refused, 0 failed, 1 suspect".
std::string Summary(const std::string& done, const Layout& layout) {
    const bool refused = layout.verdict == "refused";
    return (refused ? "0 " : "1 ") + done + (refused ? ", 1 refused" : ", 0 refused") +
           ", 0 failed" + (layout.verdict == "suspect" ? ", 1 suspect\n" : "\n");
}

TEST_F(Verdicts, EachLayoutIsToldWhatItIs) {
    const std::string sample = ReadBytes(TOLVEX_EXAMPLES "/Day1.csv");
    for (const Layout& layout : testing::DamagedLayouts(sample)) {
        SCOPED_TRACE(layout.name);
        const std::string copy = CopyOf(layout.file);
        const std::string said = testing::Named(layout.said, layout.file, copy);
        WriteBytes(dir_.File(layout.file), layout.bytes);
        const bool refused = layout.verdict == "refused";
        if (!layout.skippedInBatch.empty()) {
            ExpectSkippedInBatchAndRefusedAlone(layout, said);
            continue;
        }

        ProgramRun run = Run({layout.file});
        EXPECT_EQ(run.status, layout.status) << run.err;
        EXPECT_EQ(run.err, said);
        EXPECT_EQ(run.out, (refused ? "" : "repaired " + layout.file + " -> " + copy + "\n") +
                               Summary("repaired", layout));
        EXPECT_EQ(std::filesystem::exists(dir_.File(copy)), !refused);
        const std::string ownCopy = testing::OwnCopy(dir_.File(layout.file));
        if (!refused) {
            EXPECT_TRUE(ReadBytes(dir_.File(copy)) == ownCopy) << "the copy's bytes";
        }

        // --quiet hides the result line and the summary, and nothing told of the file.
        run = Run({layout.file, "--quiet", "--force"});
        EXPECT_EQ(run.status, layout.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, said);

        // --check tells the same and writes nothing.
        std::filesystem::remove(dir_.File(copy));
        const std::set<std::string> before = NamesIn(dir_.path());
        run = Run({"--check", layout.file});
        EXPECT_EQ(run.status, layout.status);
        EXPECT_EQ(run.err, testing::Named(Checked(layout.said), layout.file, copy));
        EXPECT_EQ(run.out,
                  (refused ? "" : "checked " + layout.file + ": " + layout.verdict + "\n") +
                      Summary("checked", layout));
        EXPECT_EQ(NamesIn(dir_.path()), before) << "--check wrote a file";

        // The report names each kind of damage, and takes the place of the lines said of it.
        run = Run({layout.file, "--force", "--report", "report.csv"});
        EXPECT_EQ(run.status, layout.status);
        EXPECT_EQ(KindsIn("report.csv"), layout.kinds);

        // Repaired anyway, a file that is no data file gets the run's own copy.
        if (layout.anyway) {
            run = Run({layout.file, "--repair-anyway"});
            EXPECT_NE(run.status, 3) << run.err;
            EXPECT_TRUE(ReadBytes(dir_.File(copy)) == ownCopy) << "the copy repaired anyway";
        }
        for (const std::string& name : NamesIn(dir_.path())) {
            std::filesystem::remove(dir_.File(name));
        }
    }
}

}  // namespace
}  // namespace tolvex
