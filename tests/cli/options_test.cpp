// tolvex-repair's arguments as people type them, and the manual page that describes them.

#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace tolvex::cli {
namespace {

using tolvex::testing::ReadBytes;

TEST(ParseArguments, AcceptsBothForms) {
    Options options;
    const char* single[] = {"p", "in.csv", "-o", "out.csv", "-f"};
    ASSERT_EQ(ParseArguments(5, single, options), "");
    EXPECT_EQ(options.inputs, std::vector<std::string>{"in.csv"});
    EXPECT_EQ(options.output, "out.csv");
    EXPECT_TRUE(options.force);

    options = {};
    const char* batch[] = {"p", "a.csv", "-j", "3", "--out-dir", "d", "b.csv", "-q", "--", "-c"};
    ASSERT_EQ(ParseArguments(10, batch, options), "");
    EXPECT_EQ(options.inputs, (std::vector<std::string>{"a.csv", "b.csv", "-c"}));
    EXPECT_EQ(options.outDir, "d");
    EXPECT_EQ(options.jobs, 3);
    EXPECT_TRUE(options.quiet);

    options = {};
    const char* standardInput[] = {"p", "-"};
    EXPECT_EQ(ParseArguments(2, standardInput, options), "");

    // A batch of one, as a script's list of files may be: its copy goes beside it.
    options = {};
    const char* one[] = {"p", "a.csv"};
    ASSERT_EQ(ParseArguments(2, one, options), "");
    EXPECT_EQ(options.inputs, std::vector<std::string>{"a.csv"});
    EXPECT_EQ(options.output, "");
    EXPECT_EQ(options.outDir, "");
}

TEST(ParseArguments, TakesOptionsAsPeopleTypeThem) {
    Options options;
    const char* joined[] = {"p", "a.csv", "b.csv", "--jobs=2", "-fq", "--out-dir=out", "-k"};
    ASSERT_EQ(ParseArguments(7, joined, options), "");
    EXPECT_EQ(options.jobs, 2);
    EXPECT_TRUE(options.force);
    EXPECT_TRUE(options.quiet);
    EXPECT_TRUE(options.keepPartial);
    EXPECT_EQ(options.outDir, "out");

    options = {};
    const char* shortJoined[] = {"p", "a.csv", "-oout.csv", "-j3"};
    ASSERT_EQ(ParseArguments(4, shortJoined, options), "");
    EXPECT_EQ(options.output, "out.csv");
}

// A name that begins with "/" is a path on every system: on Windows, one from the current
// drive's root. Every other form of an option stays what it was.
TEST(ParseArguments, TakesNamesBeginningWithSlashForPaths) {
    Options options;
    const char* single[] = {"p", "/data/x.csv", "-o", "/data/y.csv", "--force"};
    ASSERT_EQ(ParseArguments(5, single, options), "");
    EXPECT_EQ(options.inputs, std::vector<std::string>{"/data/x.csv"});
    EXPECT_EQ(options.output, "/data/y.csv");
    EXPECT_TRUE(options.force);

    // Even names that look like the Windows-style options of other programs.
    options = {};
    const char* batch[] = {"p", "/o", "/q", "/force", "/out-dir:d", "--out-dir=/d", "-j2"};
    ASSERT_EQ(ParseArguments(7, batch, options), "");
    EXPECT_EQ(options.inputs, (std::vector<std::string>{"/o", "/q", "/force", "/out-dir:d"}));
    EXPECT_EQ(options.outDir, "/d");
    EXPECT_FALSE(options.quiet);
    EXPECT_FALSE(options.force);
    EXPECT_EQ(options.jobs, 2);

    options = {};
    const char* joined[] = {"p", "/data/x.csv", "-o/data/y.csv"};
    ASSERT_EQ(ParseArguments(3, joined, options), "");
    EXPECT_EQ(options.output, "/data/y.csv");
}

TEST(ParseArguments, RejectsBadUsageSayingWhy) {
    const struct {
        std::vector<const char*> args;
        std::string problem;
    } cases[] = {
        {{"p"}, "no input file"},
        {{"p", "a.csv", "b.csv", "-o", "x"}, "more than one input file"},
        {{"p", "a.csv", "-o", "x", "--out-dir", "d"}, "-o and --out-dir exclude each other"},
        {{"p", "a.csv", "-o", "x", "-o", "y"}, "--output is given more than once"},
        {{"p", "a.csv", "-o"}, "missing file name after -o"},
        {{"p", "a.csv", "b.csv", "--jobs", "0"}, "--jobs needs a whole number of at least 1"},
        {{"p", "a.csv", "b.csv", "--jobs", "2x"}, "--jobs needs a whole number of at least 1"},
        {{"p", "a.csv", "b.csv", "--jobs"}, "--jobs needs a whole number of at least 1"},
        {{"p", "a.csv", "b.csv", "--out-dir"}, "missing folder name after --out-dir"},
        {{"p", "a.csv", "b.csv", "--out-dir", "-"},
         "--out-dir needs a folder (-o - writes standard output)"},
        {{"p", "a.csv", "b.csv", "--frobnicate"}, "unknown option --frobnicate"},
        {{"p", "a.csv", "--outdir", "d"}, "unknown option --outdir (did you mean --out-dir?)"},
        {{"p", "a.csv", "-x"}, "unknown option -x"},
        // --report has no one-letter form: "-r" read as "recursive" would have taken the
        // first data file for the report.
        {{"p", "-r", "a.csv", "b.csv"}, "unknown option -r"},
        {{"p", "a.csv", "--files-from", "list"},
         "FILE arguments and --files-from exclude each other"},
        {{"p", "--files-from"}, "missing file name after --files-from"},
        {{"p", "a.csv", "-0"}, "-0 is for the names of a list: it needs --files-from"},
        {{"p", "a.csv", "-o", "x", "--shard", "1/2"},
         "-o repairs one INPUT: it takes no --files-from or --shard"},
        {{"p", "a.csv", "--shard", "3/2"}, "--shard needs K/N, whole numbers with 1 <= K <= N"},
        {{"p", "a.csv", "--shard", "1/2", "--shard", "2/2"}, "--shard is given more than once"},
        {{"p", "a.csv", "--force", "--skip-existing"},
         "--force and --skip-existing exclude each other"},
        {{"p", "--merge-reports", "r1.csv"},
         "--merge-reports needs --report PATH, the report it writes"},
        {{"p", "--merge-reports", "--report", "all.csv"},
         "--merge-reports needs the reports to merge"},
        {{"p", "--merge-reports", "r1.csv", "--report", "all.csv", "--shard", "1/2"},
         "--merge-reports takes no -o, --out-dir, --shard, --skip-existing or --keep-partial"},
    };
    for (const auto& c : cases) {
        Options options;
        EXPECT_EQ(ParseArguments(static_cast<int>(c.args.size()), c.args.data(), options),
                  c.problem)
            << c.args.back();
    }
}

TEST(ParseArguments, TakesAListAShardAndReports) {
    Options options;
    const char* list[] = {"p", "--files-from", "-", "-0", "--skip-existing", "--shard=2/5"};
    ASSERT_EQ(ParseArguments(6, list, options), "");
    EXPECT_EQ(options.filesFrom, "-");
    EXPECT_TRUE(options.nulSeparated);
    EXPECT_TRUE(options.skipExisting);
    EXPECT_EQ(options.shard.index, 2u);
    EXPECT_EQ(options.shard.count, 5u);
    EXPECT_TRUE(options.inputs.empty());

    options = {};
    const char* merge[] = {"p",        "--merge-reports", "a.csv",        "b.csv",
                           "--report", "all.csv",         "--files-from", "list"};
    ASSERT_EQ(ParseArguments(8, merge, options), "");
    EXPECT_TRUE(options.mergeReports);
    EXPECT_EQ(options.inputs, (std::vector<std::string>{"a.csv", "b.csv"}));
    EXPECT_EQ(options.report, "all.csv");
    EXPECT_EQ(options.filesFrom, "list");
}

// A misspelt long option is answered with the one it most likely meant: a letter put in, left
// out, changed, or two swapped, at most twice, and never a guess between two.
TEST(NearestLongOption, GuessesOnlyWhatIsNearEnoughToBeMeant) {
    const std::pair<std::string, std::string> cases[] = {
        {"--outdir", "--out-dir"},
        {"--out_dir", "--out-dir"},
        {"--outdir=x", "--out-dir"},
        {"--froce", "--force"},
        {"--keep-parital", "--keep-partial"},
        {"--jbos", "--jobs"},
        {"--verison", "--version"},
        {"--reprot", "--report"},
        {"--ouput", "--output"},
        // Too far from every option, too short to tell, or as near to two.
        {"--frobnicate", ""},
        {"--x", ""},
        {"--out", ""},
        {"--force", ""},
        {"-x", ""},
        {"outdir", ""},
    };
    for (const auto& [typed, meant] : cases) {
        EXPECT_EQ(NearestLongOption(typed), meant) << typed;
    }
}

TEST(UsageErrorText, IsTheProblemOnOneLineThenWhereToLook) {
    EXPECT_EQ(UsageErrorText("no input file"),
              "tolvex-repair: no input file\nTry 'tolvex-repair --help'.\n");
}

// The manual page describes every option the program's own help lists.
TEST(ManualPage, NamesEveryOptionOfTheHelp) {
    const std::string page = ReadBytes(TOLVEX_MANUAL_PAGE);
    const std::string help = kUsageText;
    std::size_t options = 0;
    for (std::size_t at = help.find("  -"); at != std::string::npos;
         at = help.find("  -", at + 1)) {
        // "  -o, --output OUTPUT": the long name, as roff writes its minus signs.
        const std::size_t start = help.find("--", at);
        const std::size_t end = help.find_first_of(" \n", start);
        std::string name = help.substr(start, end - start);
        std::string roff;
        for (char c : name) {
            roff += c == '-' ? std::string("\\-") : std::string(1, c);
        }
        EXPECT_NE(page.find(roff), std::string::npos) << name;
        ++options;
    }
    EXPECT_GT(options, 0u);
}

}  // namespace
}  // namespace tolvex::cli
