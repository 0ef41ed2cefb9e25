/*
 * Checks, through tables of paths and expected results, how an output name is derived from a data
 * file's path. The name is cut at the first ".csv" of the last path component, whatever its case,
 * and ".repaired.csv" is appended; without a ".csv" the whole file name is kept. A companion check
 * recognises such names, and another takes the folder.
 */
#include "engine/output_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace tolvex {
namespace {

TEST(NameBeforeCsv, KeepsTheNameUpToTheFirstCsv) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"/data/Logs/Day1.csv", "Day1"},  {"Day1.CSV.bak", "Day1"},
        {"notes.txt", std::nullopt},      {"/data/a.csv/b.txt", std::nullopt},
        {"run.Csv.csv", "run"},           {".csv", ""},
        {"x.cs", std::nullopt},           {"day.csvx", "day"},
        {"/folder.csv/Day2.csv", "Day2"},
    };
    for (const auto& [path, name] : cases) {
        const std::optional<std::string_view> found = NameBeforeCsv(path);
        // The view is copied into a string to compare like with like, while "no .csv" (nullopt)
        // stays distinct from the empty name that ".csv" gives.
        EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, name) << path;
    }
}

TEST(RepairedCopyName, AppendsTheRepairedExtensionToTheNameBeforeCsvOrToTheWholeName) {
    const std::pair<std::string, std::string> cases[] = {
        {"/data/Logs/Day1.csv", "Day1.repaired.csv"},
        {"Day1.CSV.bak", "Day1.repaired.csv"},
        {"a.b.csv.csv", "a.b.repaired.csv"},
        {"/data/notes.txt", "notes.txt.repaired.csv"},
        {"noname", "noname.repaired.csv"},
        {".csv", ".repaired.csv"},
        {"/folder.csv/Day2", "Day2.repaired.csv"},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(RepairedCopyName(path), name) << path;
    }
}

TEST(IsRepairedCopyName, KnowsTheNamesRepairedCopyNameGives) {
    const std::pair<std::string, bool> cases[] = {
        {"/data/Day1.repaired.csv", true}, {"DAY1.REPAIRED.CSV", true},
        {".repaired.csv", true},           {"Day1.csv", false},
        {"Day1.repaired.csv.bak", false},  {"/data/x.repaired.csv/Day1.csv", false},
        {"repaired.csv", false},
    };
    for (const auto& [path, repaired] : cases) {
        EXPECT_EQ(IsRepairedCopyName(path), repaired) << path;
        // Holds for names already repaired too: "Day1.repaired.csv" becomes
        // "Day1.repaired.repaired.csv", which still has the ending.
        EXPECT_TRUE(IsRepairedCopyName(RepairedCopyName(path))) << path;
    }
}

TEST(FolderOf, DropsTheFileName) {
    EXPECT_EQ(FolderOf("/data/Logs/Day1.csv"), "/data/Logs");
    // The root keeps its slash, since an empty result stands for a path without a folder.
    EXPECT_EQ(FolderOf("/Day1.csv"), "/");
    EXPECT_EQ(FolderOf("Day1.csv"), "");
}

}  // namespace
}  // namespace tolvex
