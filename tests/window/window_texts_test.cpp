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

TEST(WindowTexts, TheProposalIsTheRepairedNameOfTheDataFile) {
    const std::pair<std::string, std::string> cases[] = {
        {"/data/Day1.csv", "Day1.repaired.csv"},
        {"/data/Day1.CSV.bak", "Day1.repaired.csv"},
        {"/data/Station2.Day1.csv", "Station2.Day1.repaired.csv"},
        {"/data/run.csv.csv", "run.repaired.csv"},
        {"/data/notes.txt", ""},
        {"/data/.csv", ""},
    };
    for (const auto& [data, proposal] : cases) {
        EXPECT_EQ(ProposedCopyName(data), proposal) << data;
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
    mark.rows = 2;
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
        {empty,
         "Suspect: the copy holds no data row of the file.\n"
         "The data file is empty: its copy holds only the filler row"},
    };
    for (const auto& [damage, text] : cases) {
        EXPECT_EQ(DamageDetails(damage), text);
    }
}

// Each box keeps its first line as the window always said it; the second says why, and where.
TEST(WindowTexts, EachEndingSaysWhatHappenedAndWhatIsOnDisk) {
    const std::string noSpace = SystemErrorText(tolvex::testing::kDiskFull);
    const std::string notFound = SystemErrorText(tolvex::testing::kNotFound);
    ASSERT_FALSE(noSpace.empty());
    std::string NoSpace = noSpace;
    NoSpace[0] = static_cast<char>(NoSpace[0] - 'a' + 'A');
    std::string NotFound = notFound;
    NotFound[0] = static_cast<char>(NotFound[0] - 'a' + 'A');
    const std::string data = "/data/Day1.csv";
    const std::string copy = "/data/Day1.repaired.csv";
    const IoFailure full(tolvex::testing::kDiskFull, FileOperation::Write, copy);
    const std::string fullMessage = IoErrorMessage(tolvex::testing::kDiskFull);
    const std::string deviceWords = SystemErrorText(tolvex::testing::kDeviceFailure);
    const std::string deviceMessage = IoErrorMessage(tolvex::testing::kDeviceFailure) +
                                      (deviceWords.empty() ? "" : " (" + deviceWords + ")");
    const struct {
        const char* name;
        EndingTexts texts;
        PathLine status;
        std::string details;
        std::optional<BoxText> box;
    } cases[] = {
        {"completed",
         CompletedTexts(copy, Damage{}),
         {"Repaired: saved to ", copy, ""},
         "",
         std::nullopt},
        {"completed, its folder not synced",
         CompletedTexts(copy, Damage{}, tolvex::testing::kDeviceFailure),
         {"Repaired: saved to ", copy, ""},
         "Its folder could not be synced (" + deviceMessage +
             "): the copy may not survive a "
             "power cut.",
         std::nullopt},
        {"cannot open",
         CannotOpenTexts(data, IoFailure(tolvex::testing::kNotFound, FileOperation::Open, data)),
         {"Cannot open ", data, ": " + notFound},
         "",
         BoxText{BoxKind::Information, "Information",
                 "Cannot open " + data + "\n" + NotFound + "."}},
        {"cannot create: the data file",
         CannotCreateTexts(CannotCreate(data, CreateProblem::IsDataFile)),
         {"Cannot create ", data, ": it is the data file"},
         "",
         BoxText{BoxKind::Warning, "Warning", "Cannot create " + data + "\nIt is the data file."}},
        {"cannot create: no such folder",
         CannotCreateTexts(CannotCreate("/none/x.csv", CreateProblem::NoSuchFolder)),
         {"Cannot create ", "/none/x.csv", ": no such folder"},
         "",
         BoxText{BoxKind::Warning, "Warning", "Cannot create /none/x.csv\nNo such folder."}},
        {"refused as repaired",
         RefusedTexts(data, RepairOutcome::RefusedRepaired),
         {"Can not repair ", data, ": it is a repaired file"},
         "Its first line holds \"Repaired\"; nothing was written.",
         BoxText{BoxKind::Warning, "Warning", "Can not repair a repaired file"}},
        {"refused as translated",
         RefusedTexts(data, RepairOutcome::RefusedTranslated),
         {"Can not repair ", data, ": it is a translated file"},
         "Its first line holds \"Translated\"; nothing was written.",
         BoxText{BoxKind::Warning, "Warning", "Can not repair a translated file"}},
        {"cancelled",
         CancelledTexts(),
         {"Cancelled: nothing was written", "", ""},
         "",
         std::nullopt},
        {"full disk, rows kept",
         ErrorTexts("TolvexRecover", full, data, 22068, copy, 22067),
         {"Only the rows up to line 22,067 were saved to ", copy, ": " + noSpace},
         "At line 22,068 of Day1.csv: " + noSpace + " writing " + copy + ".",
         BoxText{
             BoxKind::Error, "TolvexRecover",
             fullMessage + ".\nAt line 22,068 of Day1.csv: " + noSpace + " writing " + copy + "."}},
        {"full disk, nothing kept",
         ErrorTexts("TolvexRecover", full, data, 3, copy, std::nullopt),
         {"Nothing was written to ", copy, ": " + noSpace},
         "At line 3 of Day1.csv: " + noSpace + " writing " + copy + ".",
         BoxText{BoxKind::Error, "TolvexRecover",
                 fullMessage + ".\nAt line 3 of Day1.csv: " + noSpace + " writing " + copy + "."}},
        {"overflow",
         ErrorTexts("TolvexRecover", FloatingPointOverflow(), data, 6, copy, 5),
         {"Only the rows up to line 5 were saved to ", copy, ": a number too large for its field"},
         "At line 6 of Day1.csv: a number too large for its field.",
         BoxText{BoxKind::Error, "TolvexRecover",
                 "Floating point overflow.\nAt line 6 of Day1.csv: a number too large for its "
                 "field."}},
        {"an error before the first line",
         ErrorTexts("T", full, data, 0, copy, std::nullopt),
         {"Nothing was written to ", copy, ": " + noSpace},
         NoSpace + " writing " + copy + ".",
         BoxText{BoxKind::Error, "T", fullMessage + ".\n" + NoSpace + " writing " + copy + "."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.texts.status, c.status) << c.texts.status.Text();
        EXPECT_EQ(c.texts.details, c.details);
        ASSERT_EQ(c.texts.box.has_value(), c.box.has_value());
        if (c.box) {
            EXPECT_EQ(c.texts.box->kind, c.box->kind);
            EXPECT_EQ(c.texts.box->caption, c.box->caption);
            EXPECT_EQ(c.texts.box->text, c.box->text);
        }
    }
}

}  // namespace
}  // namespace tolvex::window
