#include "engine/output_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvex {
namespace {

TEST(ProposedOutputName, KeepsTheNameUpToTheFirstCsv) {
    const std::pair<std::string, std::string> cases[] = {
        {"/data/Logs/Day1.csv", "Day1"},
        {"Day1.CSV.bak", "Day1"},
        {"notes.txt", ""},
        {"/data/a.csv/b.txt", ""},
        {"run.Csv.csv", "run"},
        {".csv", ""},
        {"x.cs", ""},
        {"day.csvx", "day"},
        {"/folder.csv/Day2.csv", "Day2"},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(ProposedOutputName(path), name) << path;
    }
}

TEST(FolderOf, DropsTheFileName) {
    EXPECT_EQ(FolderOf("/data/Logs/Day1.csv"), "/data/Logs");
    EXPECT_EQ(FolderOf("/Day1.csv"), "/");
    EXPECT_EQ(FolderOf("Day1.csv"), "");
}

}  // namespace
}  // namespace tolvex
