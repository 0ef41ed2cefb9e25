// The window logic over a scripted face, given each file as it reaches a lab user
// (damaged_layouts.h): a refused file is refused right after the open dialog, before anyone is
// asked where its copy goes, and one that is plainly no data file may be repaired anyway; a
// repaired one's line begins with its verdict, and the lines below say what the command line
// says. The copy is the run's own, byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "damaged_layouts.h"
#include "logic_fixture.h"
#include "own_copy.h"

namespace tolvex::window {
namespace {

using testing::Answers;
using tolvex::testing::Layout;
using tolvex::testing::ReadBytes;
using tolvex::testing::WriteBytes;

std::string Heading(const std::string& verdict) {
    return verdict == "clean"     ? "Repaired"
           : verdict == "damaged" ? "Repaired with damage"
                                  : "Suspect copy";
}

TEST_F(WindowLogicTest, EachLayoutIsToldWhatItIs) {
    for (const Layout& layout : tolvex::testing::DamagedLayouts(sample_)) {
        SCOPED_TRACE(layout.name);
        const std::string data = WholePath(dir_.File(layout.file));
        const std::string copy = WholePath(dir_.File("copy.csv"));
        WriteBytes(data, layout.bytes);
        const std::string ownCopy = tolvex::testing::OwnCopy(data);
        face_.dialogs.clear();
        face_.boxes.clear();
        face_.choices.clear();
        if (layout.verdict == "refused") {
            RunCommand(Answers{data});
            ASSERT_EQ(face_.dialogs.size(), 1u) << "a save dialog for a refused file";
            ASSERT_EQ(face_.boxes.size(), 1u);
            EXPECT_EQ(face_.boxes[0].kind, BoxKind::Warning);
            EXPECT_EQ(face_.status, (PathLine{"Can not repair ", data, ": " + layout.windowWords}));
            EXPECT_EQ(face_.choices, layout.anyway ? std::vector<std::string>{"Repair anyway"}
                                                   : std::vector<std::string>{});
            EXPECT_FALSE(std::filesystem::exists(copy));
            if (!layout.anyway) {
                continue;
            }
            // Repaired anyway, it gets the run's own copy.
            face_.choiceAnswers = {true};
            RunCommand(Answers{data, copy});
            ASSERT_EQ(face_.dialogs.size(), 3u);
            EXPECT_EQ(face_.dialogs[2].kind, FileDialogRequest::Kind::Save);
            EXPECT_TRUE(face_.status.before.ends_with(": saved to ")) << face_.status.Text();
        } else {
            RunCommand(Answers{data, copy});
            EXPECT_EQ(face_.boxes.size(), 0u);
            EXPECT_EQ(face_.status, (PathLine{Heading(layout.verdict) + ": saved to ", copy, ""}));
            EXPECT_EQ(face_.details, layout.windowWords);
        }
        EXPECT_TRUE(ReadBytes(copy) == ownCopy) << "the copy's bytes";
        EXPECT_EQ(ReadBytes(data), layout.bytes);
        ExpectIdleWindow();
        std::filesystem::remove(copy);
        std::filesystem::remove(data);
    }
}

}  // namespace
}  // namespace tolvex::window
