// The window's texts: the count, the progress, the proposal and what each ending says.

#include "window_texts.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/errors.h"
#include "injected_faults.h"

namespace tolvex::window {
namespace {

TEST(WindowTexts, TheCountIsRightAlignedInSixCharacters) {
    const std::pair<std::int64_t, std::string> cases[] = {
        {1, "     1 Points repaired"},
        {36, "    36 Points repaired"},
        {999999, "999999 Points repaired"},
        // Wider counts are never cut.
        {8000000, "8000000 Points repaired"},
    };
    for (const auto& [count, caption] : cases) {
        EXPECT_EQ(CountCaption(count), caption);
    }
}

TEST(WindowTexts, TheShareReadIsInThousandthsAndNeverWholeBeforeTheEnd) {
    const struct {
        std::uint64_t bytes;
        std::optional<std::uint64_t> size;
        std::optional<int> share;
    } cases[] = {
        {0, 1000, 0},
        {370, 1000, 370},
        {999, 1000, 999},
        {1000, 1000, 999},
        {0, 0, 0},
        {5, std::nullopt, std::nullopt},
        // Sizes whose thousandfold passes 64 bits.
        {std::uint64_t{1} << 62, std::uint64_t{1} << 63, 500},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadShare(c.bytes, c.size), c.share) << c.bytes;
    }
}

TEST(WindowTexts, TheTimeLeftIsSaidAsPeopleSayIt) {
    const std::pair<double, std::string> cases[] = {
        {0.0, "about 1 s left"},      {0.2, "about 1 s left"},
        {8.0, "about 8 s left"},      {8.1, "about 9 s left"},
        {59.0, "about 59 s left"},    {60.0, "about 1 min left"},
        {61.0, "about 2 min left"},   {3540.0, "about 59 min left"},
        {3600.0, "about 1 h left"},   {4800.0, "about 1 h 20 min left"},
        {36000.0, "about 10 h left"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(TimeLeftText(seconds), text) << seconds;
    }
}

TEST(WindowTexts, ProgressSaysTheShareAndOnceTheRateIsKnownTheTimeLeft) {
    const struct {
        std::uint64_t bytes;
        std::optional<std::uint64_t> size;
        double elapsed;
        std::string text;
    } cases[] = {
        {370, 1000, 0.5, "37% read"},
        {370, 1000, 3.7, "37% read, about 7 s left"},
        {500, 1000, 60.0, "50% read, about 1 min left"},
        {0, 1000, 2.0, "0% read"},
        {1000, 1000, 2.0, "99% read"},
        {370, std::nullopt, 3.0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgressText(c.bytes, c.size, c.elapsed), c.text) << c.bytes << " " << c.elapsed;
    }
}

TEST(WindowTexts, WhatARunReplacedIsALineForTheRowsAndOneForTheEndMark) {
    Damage rows;
    rows.rows = 36;
    rows.RowReplaced(44);
    Damage both = rows;
    both.markLine = 120;
    both.bytesNotRead = 39882112;
    Damage mark;
    mark.markLine = 11;
    Damage empty;
    empty.emptyFile = true;
    const std::pair<Damage, std::string> cases[] = {
        {Damage{}, ""},
        {rows, "1 of 36 data rows replaced by zero rows (line 44)"},
        {both,
         "1 of 36 data rows replaced by zero rows (line 44)\n"
         "Stopped at line 120 (0x1A at the start of a row); 39,882,112 bytes not read"},
        {mark, "Stopped at line 11 (0x1A at the start of a row); the rest not read"},
        {empty, "The data file is empty: its copy holds only the filler row"},
    };
    for (const auto& [damage, text] : cases) {
        EXPECT_EQ(DamageDetails(damage), text);
    }
}

// The line below the controls says first how the command ended, then where and what the
// copy's name holds; each box keeps its first line as the window always said it, and its second
// says why, and where. An ending caused by the copy's place offers another.
TEST(WindowTexts, EachEndingSaysFirstHowItEnded) {
    const std::string noSpace = SystemErrorText(tolvex::testing::kDiskFull);
    const std::string notFound = SystemErrorText(tolvex::testing::kNotFound);
    const std::string deviceWords = SystemErrorText(tolvex::testing::kDeviceFailure);
    ASSERT_FALSE(noSpace.empty());
    ASSERT_FALSE(deviceWords.empty());
    // The first letter in upper case; words the system begins in upper case ("CRC") keep it.
    const auto capitalised = [](std::string text) {
        if (text[0] >= 'a' && text[0] <= 'z') {
            text[0] = static_cast<char>(text[0] - 'a' + 'A');
        }
        return text;
    };
    const std::string data = "/data/Day1.csv";
    const std::string copy = "/data/Day1.repaired.csv";
    const IoFailure full(tolvex::testing::kDiskFull, FileOperation::Write, copy);
    const IoFailure unreadable(tolvex::testing::kDeviceFailure, FileOperation::Read, data);
    const std::string fullMessage = IoErrorMessage(tolvex::testing::kDiskFull);
    const std::string deviceMessage = IoErrorMessage(tolvex::testing::kDeviceFailure);
    const struct {
        const char* name;
        EndingTexts texts;
        PathLine status;
        std::string details;
        std::optional<BoxText> box;
        bool anotherPlace;
    } cases[] = {
        {"completed",
         CompletedTexts(copy, Damage{}),
         {"Repaired: saved to ", copy, ""},
         "",
         std::nullopt,
         false},
        {"completed, its folder not synced",
         CompletedTexts(copy, Damage{}, tolvex::testing::kDeviceFailure),
         {"Repaired: saved to ", copy, ""},
         "Its folder could not be synced (" + deviceMessage + " (" + deviceWords +
             ")): the copy may not survive a power cut.",
         std::nullopt,
         false},
        {"cannot open",
         CannotOpenTexts(data, IoFailure(tolvex::testing::kNotFound, FileOperation::Open, data)),
         {"Cannot open ", data, ": " + notFound},
         "",
         BoxText{BoxKind::Information, "Information",
                 "Cannot open " + data + "\n" + capitalised(notFound) + "."},
         false},
        {"cannot create: the data file",
         CannotCreateTexts(CannotCreate(data, CreateProblem::IsDataFile)),
         {"Cannot create ", data, ": it is the data file"},
         "",
         BoxText{BoxKind::Warning, "Warning", "Cannot create " + data + "\nIt is the data file."},
         true},
        {"cannot create: no such folder",
         CannotCreateTexts(CannotCreate("/none/x.csv", CreateProblem::NoSuchFolder)),
         {"Cannot create ", "/none/x.csv", ": no such folder"},
         "",
         BoxText{BoxKind::Warning, "Warning", "Cannot create /none/x.csv\nNo such folder."},
         true},
        {"refused as repaired",
         RefusedTexts(data, RepairOutcome::RefusedRepaired),
         {"Can not repair ", data, ": it is a repaired file"},
         "Its first line holds \"Repaired\"; nothing was written.",
         BoxText{BoxKind::Warning, "Warning", "Can not repair a repaired file"},
         false},
        {"cancelled, no file there",
         CancelledTexts(copy, false),
         {"Cancelled: nothing was written", "", ""},
         "",
         std::nullopt,
         false},
        {"cancelled over an earlier file",
         CancelledTexts(copy, true),
         {"Cancelled: nothing was written; ", "Day1.repaired.csv", " kept as it was"},
         "",
         std::nullopt,
         false},
        {"full disk, rows kept",
         ErrorTexts("TolvexRecover", full, data, 22071, copy, 19672),
         {"Disk full at line 22,071 of Day1.csv: the copy holds the whole rows up to line 19,672",
          "", ""},
         capitalised(noSpace) + " writing " + copy + ".",
         BoxText{
             BoxKind::Error, "TolvexRecover",
             fullMessage + ".\nAt line 22,071 of Day1.csv: " + noSpace + " writing " + copy + "."},
         true},
        {"full disk, nothing kept, an earlier file there",
         ErrorTexts("TolvexRecover", full, data, 3, copy, std::nullopt, true),
         {"Disk full at line 3 of Day1.csv: nothing was written; ", "Day1.repaired.csv",
          " kept as it was"},
         capitalised(noSpace) + " writing " + copy + ".",
         BoxText{BoxKind::Error, "TolvexRecover",
                 fullMessage + ".\nAt line 3 of Day1.csv: " + noSpace + " writing " + copy + "."},
         true},
        {"full disk before the first line",
         ErrorTexts("T", full, data, 0, copy, std::nullopt),
         {"Disk full: nothing was written", "", ""},
         capitalised(noSpace) + " writing " + copy + ".",
         BoxText{BoxKind::Error, "T",
                 fullMessage + ".\n" + capitalised(noSpace) + " writing " + copy + "."},
         true},
        {"the data file cannot be read",
         ErrorTexts("T", unreadable, data, 1234, copy, 1233),
         {capitalised(deviceWords) +
              " at line 1,234 of Day1.csv: the copy holds the whole rows up to line 1,233",
          "", ""},
         capitalised(deviceWords) + " reading " + data + ".",
         BoxText{BoxKind::Error, "T",
                 deviceMessage + ".\nAt line 1,234 of Day1.csv: " + deviceWords + " reading " +
                     data + "."},
         false},
        {"overflow",
         ErrorTexts("TolvexRecover", FloatingPointOverflow(), data, 6, copy, 5),
         {"A number too large for its field at line 6 of Day1.csv: the copy holds the whole rows "
          "up to line 5",
          "", ""},
         "The copy is " + copy + ".",
         BoxText{BoxKind::Error, "TolvexRecover",
                 "Floating point overflow.\nAt line 6 of Day1.csv: a number too large for its "
                 "field."},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.texts.status, c.status) << c.texts.status.Text();
        EXPECT_EQ(c.texts.details, c.details);
        EXPECT_EQ(c.texts.box, c.box);
        EXPECT_EQ(c.texts.anotherPlace, c.anotherPlace);
    }
}

// The questions while a run lasts follow it: before the copy is whole, once it is, and once the
// run has ended.
TEST(WindowTexts, TheCloseQuestionSaysWhatIsTrueNow) {
    EXPECT_EQ(CloseDuringRunQuestion("TolvexRecover", "/d/x.csv"),
              (BoxText{BoxKind::Warning, "TolvexRecover",
                       "Cancel the repair and close the window?\nNothing will be written to "
                       "/d/x.csv."}));
    EXPECT_EQ(CloseWhileCommittingQuestion(),
              "The copy is whole and going to the disk: the repair can no longer be cancelled.\n"
              "Close the window once the copy is there?");
    EXPECT_EQ(CloseAfterRunQuestion({"Repaired: saved to ", "/d/x.csv", ""}),
              "The repair has ended. Repaired: saved to /d/x.csv.\nClose the window?");
}

// Every control has a name and a description for a screen reader; Start and Open folder have
// access keys, and Start keeps its caption.
TEST(WindowTexts, EveryControlHasANameAndADescription) {
    for (Control control :
         {Control::StartButton, Control::CancelButton, Control::Commands, Control::Count,
          Control::ProgressBar, Control::OpenFolder, Control::AnotherPlace}) {
        const ControlWords words = WordsOf(control);
        EXPECT_FALSE(words.name.empty()) << static_cast<int>(control);
        EXPECT_FALSE(words.description.empty()) << words.name;
    }
    EXPECT_EQ(WordsOf(Control::StartButton).caption, "&Start");
    EXPECT_EQ(WordsOf(Control::OpenFolder).caption, "&Open folder");
    EXPECT_EQ(WordsOf(Control::AnotherPlace).caption, "&Choose another place\u2026");
}

}  // namespace
}  // namespace tolvex::window
