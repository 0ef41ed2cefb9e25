// The window logic over a scripted face: every way the repair command can end, with the texts
// and boxes shown and what the chosen name holds afterwards.

#include "window_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "injected_faults.h"
#include "logic_fixture.h"

namespace tolvex::window {
namespace {

using testing::Answers;
using tolvex::testing::ReadBytes;
using tolvex::testing::WriteBytes;

TEST_F(WindowLogicTest, ACompletedRunWritesTheCopyAndSaysWhereItWent) {
    const std::string output = dir_.File("Day1.repaired.csv");
    const std::string expected = ReadBytes(kExamples + "/Day1.repaired.csv");
    // Runs follow one another on the same paths: each closed what it opened.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        face_.statusesShown.clear();
        RunCommand(Answers{data_, output});
        ASSERT_EQ(face_.dialogs.size(), 2u * (run + 1));
        const FileDialogRequest& open = face_.dialogs[2 * run];
        EXPECT_EQ(open.kind, FileDialogRequest::Kind::Open);
        EXPECT_EQ(open.title, "Select a file to be repaired");
        EXPECT_EQ(open.folder, run == 0 ? documents_ : WholePath(dir_.path()));
        EXPECT_TRUE(open.mustExist) << "a name that names no file is refused in the dialog";
        const FileDialogRequest& save = face_.dialogs[2 * run + 1];
        EXPECT_EQ(save.kind, FileDialogRequest::Kind::Save);
        EXPECT_EQ(save.title, "Save Repaired File to");
        EXPECT_EQ(save.folder, WholePath(dir_.path()));
        EXPECT_EQ(save.proposal, "Day1.repaired.csv");
        EXPECT_EQ(save.filterName, "Repaired Tolvex files");
        EXPECT_EQ(save.filterPattern, "*.repaired.csv");
        EXPECT_EQ(save.defaultExtension, "csv");
        EXPECT_FALSE(save.mustExist);

        EXPECT_EQ(ReadBytes(output), expected);
        EXPECT_EQ(ReadBytes(data_), sample_);
        EXPECT_EQ(face_.boxes.size(), 0u);
        EXPECT_EQ(face_.count, "    36 Points repaired");
        EXPECT_EQ(face_.status, (PathLine{"Repaired with damage: saved to ", output, ""}));
        EXPECT_EQ(face_.details, "1 of 36 data rows replaced by zero rows (line 44)");
        ExpectIdleWindow();
        EXPECT_TRUE(face_.visible[Control::Count]);
        EXPECT_TRUE(face_.visible[Control::OpenFolder]);
        EXPECT_FALSE(face_.visible[Control::AnotherPlace]);
        // The copy went to the disk after the rows, before its path was shown.
        ASSERT_GE(face_.statusesShown.size(), 2u);
        EXPECT_EQ(face_.statusesShown[face_.statusesShown.size() - 2], "Writing to disk\u2026");
    }
    logic_.OpenFolder();
    EXPECT_EQ(face_.shownInFolder, std::vector<std::string>{output});
    EXPECT_EQ(face_.questions.size(), 0u);
}

// Where no file manager can be started, "Open folder" says so and offers to copy the path,
// which a Yes puts on the clipboard.
TEST_F(WindowLogicTest, OpenFolderWithoutAFileManagerOffersThePath) {
    const std::string output = dir_.File("Day1.repaired.csv");
    RunCommand(Answers{data_, output});
    face_.fileManager = false;
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "yes" : "no");
        face_.questions.clear();
        face_.questionAnswers = {copy};
        logic_.OpenFolder();
        ASSERT_EQ(face_.questions.size(), 1u);
        EXPECT_EQ(face_.questions[0].caption, "TolvexRecover");
        EXPECT_EQ(face_.questions[0].text, "No file manager could be started to show " + output +
                                               ".\nCopy its path to the clipboard instead?");
        EXPECT_EQ(face_.clipboard, copy ? output : "");
        ExpectIdleWindow();
    }
}

// The copy is NAME.repaired.csv for any data file, by the command line's rule: NAME is the name
// up to its first ".csv" in any case, or the whole name.
TEST_F(WindowLogicTest, TheSaveDialogProposesTheRepairedNameOfAnyDataFile) {
    const std::pair<std::string, std::string> cases[] = {
        {"Day1.csv", "Day1.repaired.csv"},
        {"Day1.CSV.bak", "Day1.repaired.csv"},
        {"Station2.Day1.csv", "Station2.Day1.repaired.csv"},
        {"RUN042.dat", "RUN042.dat.repaired.csv"},
        {"notes", "notes.repaired.csv"},
        {"notes.txt", "notes.txt.repaired.csv"},
        {"run.csv.csv", "run.repaired.csv"},
    };
    for (const auto& [name, proposal] : cases) {
        SCOPED_TRACE(name);
        WriteBytes(dir_.File(name), sample_);
        face_.dialogs.clear();
        face_.fileAnswers = {std::nullopt};
        logic_.RepairDataFile(dir_.File(name));
        ASSERT_EQ(face_.dialogs.size(), 1u);
        EXPECT_EQ(face_.dialogs[0].proposal, proposal);
    }
}

TEST_F(WindowLogicTest, CancellingEitherDialogEndsTheCommandWithoutAWord) {
    const std::vector<Answers> cases = {{std::nullopt}, {data_, std::nullopt}};
    for (const Answers& answers : cases) {
        SCOPED_TRACE(answers.size());
        RunCommand(answers);
        EXPECT_EQ(face_.dialogs.size(), answers.size());
        face_.dialogs.clear();
        EXPECT_EQ(face_.boxes.size(), 0u);
        EXPECT_EQ(face_.status, PathLine{});
        EXPECT_EQ(NamesIn(dir_.path()), std::set<std::string>({"Day1.csv", "Documents"}));
        ExpectIdleWindow();
    }
}

TEST_F(WindowLogicTest, ADataFileThatCannotBeOpenedIsSaidBeforeTheSaveDialog) {
    const std::string missing = WholePath(dir_.File("missing.csv"));
    RunCommand(Answers{dir_.File("missing.csv")});
    ASSERT_EQ(face_.dialogs.size(), 1u);
    ASSERT_EQ(face_.boxes.size(), 1u);
    const std::string reason = SystemErrorText(tolvex::testing::kNotFound);
    EXPECT_EQ(face_.boxes[0].kind, BoxKind::Information);
    EXPECT_EQ(face_.boxes[0].caption, "Information");
    // The box's second line, the system's words as a sentence, is the texts' own (their test).
    EXPECT_TRUE(face_.boxes[0].text.starts_with("Cannot open " + missing + "\n"))
        << face_.boxes[0].text;
    EXPECT_EQ(face_.status, (PathLine{"Cannot open ", missing, ": " + reason}));
    ExpectIdleWindow();
}

// The box keeps "Cannot create " and the path as its first line, and says why on the second;
// the data file is never touched.
TEST_F(WindowLogicTest, AnOutputThatCannotBeCreatedSaysWhy) {
    const std::string hardLink = dir_.File("Day1.repaired.csv");
    std::filesystem::create_hard_link(data_, hardLink);
    std::filesystem::create_directory(dir_.File("folder.csv"));
    struct Case {
        const char* name;
        std::string output;
        std::string reason;
        std::string sentence;  // the reason as the box says it
    };
    std::vector<Case> cases = {
        {"missing folder", dir_.File("none/out.repaired.csv"), "no such folder", "No such folder."},
        {"the data file itself", data_, "it is the data file", "It is the data file."},
        {"a hard link to the data file", hardLink, "it is the data file", "It is the data file."},
        {"a folder", dir_.File("folder.csv"), "it is a folder", "It is a folder."},
    };
#ifndef _WIN32
    const std::string symbolicLink = dir_.File("alias.repaired.csv");
    std::filesystem::create_symlink(data_, symbolicLink);
    cases.push_back({"a symbolic link to the data file", symbolicLink, "it is the data file",
                     "It is the data file."});
#endif
#ifdef __linux__
    // No one may create a file among a process's entries, not even the superuser.
    cases.push_back({"a folder no one may write", "/proc/1/out.repaired.csv", "permission denied",
                     "Permission denied."});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        face_.boxes.clear();
        RunCommand(Answers{data_, c.output});
        ASSERT_EQ(face_.boxes.size(), 1u);
        EXPECT_EQ(face_.boxes[0].kind, BoxKind::Warning);
        EXPECT_EQ(face_.boxes[0].caption, "Warning");
        EXPECT_EQ(face_.boxes[0].text, "Cannot create " + c.output + "\n" + c.sentence);
        EXPECT_EQ(face_.status, (PathLine{"Cannot create ", c.output, ": " + c.reason}));
        EXPECT_EQ(ReadBytes(data_), sample_);
        EXPECT_FALSE(face_.visible[Control::Count]);
        EXPECT_TRUE(face_.visible[Control::AnotherPlace]);
        ExpectIdleWindow();
    }
}

// The way out of a place that failed the copy: the save dialog again for the same data file,
// without the open dialog; a place that takes it ends the offer.
TEST_F(WindowLogicTest, ChooseAnotherPlaceAsksAgainWhereTheCopyOfTheSameFileGoes) {
    const std::string output = dir_.File("Day1.repaired.csv");
    RunCommand(Answers{data_, dir_.File("none/Day1.repaired.csv")});
    ASSERT_TRUE(face_.visible[Control::AnotherPlace]);
    face_.dialogs.clear();
    // Cancelled: the offer stands.
    face_.fileAnswers = {std::nullopt};
    logic_.ChooseAnotherPlace();
    ASSERT_EQ(face_.dialogs.size(), 1u);
    EXPECT_EQ(face_.dialogs[0].kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(face_.dialogs[0].folder, WholePath(dir_.path()));
    EXPECT_EQ(face_.dialogs[0].proposal, "Day1.repaired.csv");
    EXPECT_TRUE(face_.visible[Control::AnotherPlace]);
    face_.fileAnswers = {output};
    logic_.ChooseAnotherPlace();
    ServeUntilIdle();
    EXPECT_EQ(face_.dialogs.size(), 2u) << "no open dialog comes";
    EXPECT_EQ(ReadBytes(output), ReadBytes(kExamples + "/Day1.repaired.csv"));
    EXPECT_EQ(face_.status, (PathLine{"Repaired with damage: saved to ", output, ""}));
    EXPECT_FALSE(face_.visible[Control::AnotherPlace]);
    // Nothing is offered any more.
    logic_.ChooseAnotherPlace();
    EXPECT_EQ(face_.dialogs.size(), 2u);
    ExpectIdleWindow();
}

// A refused file is refused at once, before anyone is asked where its copy goes, and writes
// nothing: a file that might have been chosen to be replaced keeps what it had, and no file
// appears where there was none.
TEST_F(WindowLogicTest, ARefusedFileIsNamedAndTheOutputKeepsWhatItHad) {
    const struct {
        const char* title;
        std::string message;
        std::string why;
    } cases[] = {
        {"Translated run log", "Can not repair a translated file", ": it is a translated file"},
        {"Repaired run log", "Can not repair a repaired file", ": it is a repaired file"},
        // A title with both words is refused as translated.
        {"Repaired and Translated", "Can not repair a translated file",
         ": it is a translated file"},
    };
    const std::string data = dir_.File("refused.csv");
    const std::string output = dir_.File("refused.repaired.csv");
    for (const auto& c : cases) {
        for (bool earlier : {false, true}) {
            SCOPED_TRACE(std::string(c.title) + (earlier ? ", over an earlier file" : ""));
            std::filesystem::remove(output);
            if (earlier) {
                WriteBytes(output, kEarlier);
            }
            WriteBytes(data,
                       std::string(c.title) + "\r\n" + sample_.substr(sample_.find('\n') + 1));
            face_.boxes.clear();
            face_.dialogs.clear();
            RunCommand(Answers{data});
            ASSERT_EQ(face_.dialogs.size(), 1u) << "a save dialog for a refused file";
            ASSERT_EQ(face_.boxes.size(), 1u);
            EXPECT_EQ(face_.boxes[0], (BoxText{BoxKind::Warning, "Warning", c.message}));
            EXPECT_EQ(face_.status, (PathLine{"Can not repair ", WholePath(data), c.why}));
            EXPECT_EQ(Held(output), earlier ? kEarlier : kAbsent);
            EXPECT_FALSE(face_.visible[Control::Count]);
            ExpectIdleWindow();
        }
    }
}

// An error during the run goes to the error report, captioned with the application's title:
// its message, then the reason in words and the line of the data file it happened at. The line
// below the controls says first what happened and what the copy holds; a full disk offers
// another place.
TEST_F(WindowLogicTest, AnErrorDuringTheRunIsReportedWithItsReasonAndLine) {
    const std::string fullWords = SystemErrorText(tolvex::testing::kDiskFull);
    const std::string good = DataFile(20'000, kGoodRow);
    const std::string overflow = DataFile(5, kGoodRow) + kOverflowRow + kGoodRow;
    struct Case {
        const char* name;
        std::string data;
        bool diskFills;
        std::string firstLine;
        std::string reason;
        std::string headline;
    };
    const Case cases[] = {
        {"a full disk", good, true, IoErrorMessage(tolvex::testing::kDiskFull) + ".", fullWords,
         "Disk full"},
        {"an overflow", overflow, false, "Floating point overflow.",
         "a number too large for its field", "A number too large for its field"},
    };
    const std::string data = dir_.File("big.csv");
    const std::string output = dir_.File("big.repaired.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(data, c.data);
        WriteBytes(output, kEarlier);
        face_.boxes.clear();
        // The disk fills at the copy's second write, halfway through the run.
        tolvex::testing::FaultSchedule faults;
        if (c.diskFills) {
            faults.Fail(platform::SystemCall::Write, 2, {tolvex::testing::kDiskFull});
        }
        {
            tolvex::testing::ScopedFaults installed(faults);
            RunCommand(Answers{data, output});
        }
        ASSERT_EQ(face_.boxes.size(), 1u);
        const BoxText& box = face_.boxes[0];
        EXPECT_EQ(box.kind, BoxKind::Error);
        EXPECT_EQ(box.caption, "TolvexRecover");
        const std::string secondLine = box.text.substr(box.text.find('\n') + 1);
        EXPECT_EQ(box.text.substr(0, box.text.find('\n')), c.firstLine);
        EXPECT_TRUE(secondLine.starts_with("At line ")) << box.text;
        EXPECT_NE(secondLine.find(" of big.csv: " + c.reason), std::string::npos) << box.text;
        // The rows written before the error are kept under the chosen name, and the line says
        // first what happened, then up to which line of the data file the copy holds rows.
        const std::string status = face_.status.Text();
        EXPECT_TRUE(status.starts_with(c.headline + " at line ")) << status;
        EXPECT_NE(status.find(" of big.csv: the copy holds the whole rows up to line "),
                  std::string::npos)
            << status;
        const std::string kept = ReadBytes(output);
        EXPECT_TRUE(kept.starts_with("Repaired ")) << "the earlier file is still there";
        if (c.diskFills) {
            EXPECT_TRUE(secondLine.ends_with(" writing " + output + ".")) << box.text;
            // The system's words begin the line, as a sentence: the texts' own (their test).
            EXPECT_TRUE(face_.details.ends_with(fullWords.substr(1) + " writing " + output + "."))
                << face_.details;
        } else {
            const std::int64_t bad = LinesBeforeDataRows() + 6;
            EXPECT_TRUE(secondLine.starts_with("At line " + std::to_string(bad) + " of big.csv"))
                << box.text;
            EXPECT_EQ(status, c.headline + " at line " + std::to_string(bad) +
                                  " of big.csv: the copy holds the whole rows up to line " +
                                  std::to_string(bad - 1));
            EXPECT_EQ(face_.details, "The copy is " + output + ".");
            EXPECT_EQ(face_.count, "     6 Points repaired");
            EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), bad - 1);
        }
        // The count the run reached stays; the copy's place is to blame only for a full disk.
        EXPECT_TRUE(face_.visible[Control::Count]);
        EXPECT_TRUE(face_.visible[Control::OpenFolder]);
        EXPECT_EQ(face_.visible[Control::AnotherPlace], c.diskFills);
        EXPECT_EQ(ReadBytes(data), c.data);
        ExpectIdleWindow();
    }
}

// The open dialog starts in the folder of the last data file, else in the user's documents.
TEST_F(WindowLogicTest, TheOpenDialogStartsInTheFolderUsedLast) {
    const std::string logs = dir_.File("Logs");
    std::filesystem::create_directory(logs);
    WriteBytes(logs + "/Day2.csv", sample_);
    RunCommand(Answers{logs + "/Day2.csv", std::nullopt});
    EXPECT_EQ(settings_.folder, WholePath(logs));
    RunCommand(Answers{std::nullopt});
    std::filesystem::remove_all(logs);
    RunCommand(Answers{std::nullopt});
    ASSERT_EQ(face_.dialogs.size(), 4u);
    EXPECT_EQ(face_.dialogs[0].folder, documents_);
    EXPECT_EQ(face_.dialogs[2].folder, WholePath(logs));
    EXPECT_EQ(face_.dialogs[3].folder, documents_);
}

// A data file named on the command line, or dropped, comes as if chosen in the open dialog: the
// save dialog is next, in its folder; a relative name is taken from the current folder.
TEST_F(WindowLogicTest, ADataFileGivenDirectlyGoesStraightToTheSaveDialog) {
    const std::filesystem::path startedIn = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    for (const std::string& given : {data_, std::string("Day1.csv")}) {
        SCOPED_TRACE(given);
        face_.dialogs.clear();
        face_.fileAnswers = {std::nullopt};
        logic_.RepairDataFile(given);
        ASSERT_EQ(face_.dialogs.size(), 1u);
        EXPECT_EQ(face_.dialogs[0].kind, FileDialogRequest::Kind::Save);
        EXPECT_EQ(std::filesystem::path(face_.dialogs[0].folder),
                  std::filesystem::path(dir_.path()));
        EXPECT_EQ(face_.dialogs[0].proposal, "Day1.repaired.csv");
        EXPECT_FALSE(logic_.Busy());
    }
    std::filesystem::current_path(startedIn);
}

TEST_F(WindowLogicTest, ClosingAnIdleWindowAsksNothing) {
    EXPECT_TRUE(logic_.CloseRequested());
    EXPECT_EQ(face_.questions.size(), 0u);
    logic_.Shown();
    EXPECT_EQ(face_.focused, Control::StartButton);
}

}  // namespace
}  // namespace tolvex::window
