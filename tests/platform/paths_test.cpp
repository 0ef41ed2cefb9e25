// A path's name and folders, as the file layer splits them on each system.

#include "platform/paths.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tolvex::platform {
namespace {

TEST(Paths, SplitAPathIntoItsFolderAndName) {
    const struct {
        std::string_view path;
        std::string_view name;
        std::string folder;
        std::string parent;
    } cases[] = {
        {"/data/Logs/Day1.csv", "Day1.csv", "/data/Logs", "/data/Logs"},
        {"/Day1.csv", "Day1.csv", "/", "/"},
        // A bare name has no folder part, and lies in the current folder.
        {"Day1.csv", "Day1.csv", "", "."},
        {"Logs/", "", "Logs", "Logs"},
#ifdef _WIN32
        {"C:\\Logs\\Day1.csv", "Day1.csv", "C:\\Logs", "C:\\Logs"},
        {"C:/Logs\\Day1.csv", "Day1.csv", "C:/Logs", "C:/Logs"},
        // A file at a drive's root lies in the root, not in the drive's current folder.
        {"C:\\Day1.csv", "Day1.csv", "C:", "C:\\"},
#else
        // A backslash is part of a name on POSIX systems.
        {"Logs\\Day1.csv", "Logs\\Day1.csv", "", "."},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileNameOf(c.path), c.name);
        EXPECT_EQ(FolderOf(c.path), c.folder);
        EXPECT_EQ(ParentFolder(c.path), c.parent);
    }
}

}  // namespace
}  // namespace tolvex::platform
