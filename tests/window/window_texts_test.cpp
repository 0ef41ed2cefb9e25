// The window's texts: the count, the progress, the proposal and what each ending says.

#include "window_texts.h"

#ifdef _WIN32
#include <windows.h>
#endif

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
        {"completed", CompletedTexts(copy, Damage{}), {"Saved to ", copy, ""}, "", std::nullopt},
        {"completed, its folder not synced",
         CompletedTexts(copy, Damage{}, tolvex::testing::kDeviceFailure),
         {"Saved to ", copy, ""},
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

// A copy's name the file layer will not write through, or a read-only copy, is said in the
// file layer's words, under the window's usual first line, with no option to offer.
TEST(WindowTexts, ALinkNotFollowedAndAReadOnlyCopyAreSaidAsTheyAre) {
    const std::string copy = "/tmp/shared/Day1.repaired.csv";
    const std::string planted = " is a link owned by another user in a shared folder; not followed";
    const std::string toNothing = " is a link to a path that does not exist; not followed";
    const struct {
        CannotCreate problem;
        std::string reason;  // on the line below the controls
        std::string why;     // the box's second line
    } cases[] = {
        {CannotCreate(copy, CreateProblem::LinkInSharedFolder), copy + planted,
         copy + planted + "."},
        {CannotCreate(copy, CreateProblem::LinkInSharedFolder, 0, "/tmp/shared"),
         "/tmp/shared" + planted, "/tmp/shared" + planted + "."},
        {CannotCreate(copy, CreateProblem::DanglingLink), copy + toNothing, copy + toNothing + "."},
        {CannotCreate(copy, CreateProblem::ReadOnly), "it is read-only", "It is read-only."},
    };
    for (const auto& c : cases) {
        const EndingTexts texts = CannotCreateTexts(c.problem);
        EXPECT_EQ(texts.status, (PathLine{"Cannot create ", copy, ": " + c.reason}));
        ASSERT_TRUE(texts.box);
        EXPECT_EQ(*texts.box,
                  (BoxText{BoxKind::Warning, "Warning", "Cannot create " + copy + "\n" + c.why}));
    }
}

// A copy that was whole and only failed to be put in place names no line of the data file.
TEST(WindowTexts, ACopyThatFailedOnlyToBePutInPlaceBlamesNoLine) {
    const std::string copy = "/data/Day1.repaired.csv";
    const IoFailure failure(tolvex::testing::kDeviceFailure, FileOperation::Replace, copy);
    const EndingTexts texts = ErrorTexts("T", failure, "/data/Day1.csv", 49, copy, std::nullopt);
    const std::string reason = FailureReason(failure);
    EXPECT_EQ(texts.status, (PathLine{"Nothing was written to ", copy, ": " + reason}));
    EXPECT_EQ(texts.details.find("line"), std::string::npos) << texts.details;
    EXPECT_TRUE(texts.details.ends_with("putting in place " + copy + ".")) << texts.details;
}

#ifdef _WIN32
// Another program holding the data file or the copy's name (a sharing violation or a lock) is a
// warning that says what to do, never the error report, and blames no line.
TEST(WindowTexts, AFileHeldByAnotherProgramIsAWarningToCloseIt) {
    const std::string data = "C:\\data\\Day1.csv";
    const std::string copy = "C:\\data\\out.csv";
    const std::string held =
        " is open in another program (it is being written, or a spreadsheet holds it): close it "
        "and try again";
    const EndingTexts open =
        CannotOpenTexts(data, IoFailure(ERROR_SHARING_VIOLATION, FileOperation::Open, data));
    EXPECT_EQ(open.status, (PathLine{"Cannot open ", data, ": " + data + held}));
    ASSERT_TRUE(open.box);
    EXPECT_EQ(*open.box, (BoxText{BoxKind::Warning, "Warning",
                                  "Cannot open " + data + "\n" + data + held + "."}));
    for (int code : {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION}) {
        const EndingTexts put =
            ErrorTexts("TolvexRecover", IoFailure(code, FileOperation::Replace, copy), data, 49,
                       copy, std::nullopt);
        EXPECT_EQ(put.status, (PathLine{"Nothing was written to ", copy, ": " + copy + held}));
        EXPECT_EQ(put.details, "");
        ASSERT_TRUE(put.box);
        EXPECT_EQ(*put.box, (BoxText{BoxKind::Warning, "Warning",
                                     "Nothing was written to " + copy + "\n" + copy + held + "."}));
    }
}
#endif

}  // namespace
}  // namespace tolvex::window
