// The files of a batch as a list names them: lines or NUL-ended names, read as they are needed
// and read again from their start, from a file, standard input or a pipe.

#include "cli/file_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace tolvex::cli {
namespace {

using tolvex::testing::TempDir;
using tolvex::testing::WriteBytes;

std::vector<std::string> ReadAll(InputList& list) {
    std::vector<std::string> names;
    std::string name;
    while (list.Next(name)) {
        names.push_back(name);
    }
    return names;
}

TEST(InputList, ReadsTheNamesOfAListAsItsSeparatorEndsThem) {
    TempDir dir;
    struct Case {
        std::string text;
        char separator;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"a.csv\nb c.csv\n", '\n', {"a.csv", "b c.csv"}},
        // A last name without its line end, CR LF line ends, empty lines.
        {"a.csv\r\n\r\n\nb.csv", '\n', {"a.csv", "b.csv"}},
        // "-" in a list is a file of that name, not standard input.
        {"-\n", '\n', {"./-"}},
        // find -print0: any byte but NUL is part of a name, a line end too.
        {std::string("a\nb.csv\0c\r.csv\0\0", 15), '\0', {"a\nb.csv", "c\r.csv"}},
        {"", '\n', {}},
    };
    for (const Case& c : cases) {
        WriteBytes(dir.File("list"), c.text);
        InputList list = InputList::FromFile(dir.File("list"), c.separator);
        EXPECT_EQ(ReadAll(list), c.names) << c.text;
        list.Rewind();
        EXPECT_EQ(ReadAll(list), c.names) << "read again: " << c.text;
    }
}

TEST(InputList, TakesTheArgumentsAsTheyAre) {
    InputList list = InputList::FromArguments({"-", "a.csv"});
    EXPECT_EQ(ReadAll(list), (std::vector<std::string>{"-", "a.csv"}));
    list.Rewind();
    EXPECT_EQ(ReadAll(list), (std::vector<std::string>{"-", "a.csv"}));
    EXPECT_EQ(list.Source(), "");
}

TEST(InputList, ReadsAListOfAnyLengthInPiecesAndAgain) {
    TempDir dir;
    std::string text;
    std::vector<std::string> names;
    for (int i = 0; i < 30'000; ++i) {
        names.push_back("/data/instrument-" + std::to_string(i % 7) + "/run" + std::to_string(i) +
                        ".csv");
        text += names.back() + '\n';
    }
    WriteBytes(dir.File("list"), text);
    InputList list = InputList::FromFile(dir.File("list"), '\n');
    EXPECT_EQ(ReadAll(list), names);
    list.Rewind();
    EXPECT_EQ(ReadAll(list), names);
}

#ifndef _WIN32
TEST(InputList, ReadsAPipeOnceAndItsCopyAfter) {
    TempDir dir;
    const std::string text = "a.csv\nb.csv\nc.csv\n";
    // A list that cannot be opened again, half read when it is asked to start over.
    const std::string command = "printf '" + std::string("a.csv\\nb.csv\\nc.csv\\n") + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    const std::string path = "/dev/fd/" + std::to_string(::fileno(pipe));
    InputList list = InputList::FromFile(path, '\n');
    std::string name;
    ASSERT_TRUE(list.Next(name));
    EXPECT_EQ(name, "a.csv");
    list.Rewind();
    EXPECT_EQ(ReadAll(list), (std::vector<std::string>{"a.csv", "b.csv", "c.csv"}));
    list.Rewind();
    EXPECT_EQ(ReadAll(list), (std::vector<std::string>{"a.csv", "b.csv", "c.csv"}));
    ::pclose(pipe);
}
#endif

TEST(InputList, RefusesANameLongerThanAnyPath) {
    TempDir dir;
    WriteBytes(dir.File("list"), "a.csv\n" + std::string(InputList::kLongestName + 1, 'x'));
    InputList list = InputList::FromFile(dir.File("list"), '\n');
    std::string name;
    ASSERT_TRUE(list.Next(name));
    EXPECT_THROW(list.Next(name), std::length_error);
}

}  // namespace
}  // namespace tolvex::cli
