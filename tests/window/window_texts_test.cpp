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

// Spaces on the left fill the number up to six characters: 36 gets four, 999999 gets none, and
// 8000000 takes seven, pushing the words one place to the right.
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

// The share is bytes * 1000 / size, held at 999 even when all is read: 1000 of 1000 bytes gives
// 999, not 1000. An empty file gives 0, with no division by its size, and an unknown size gives no
// share at all, which is not the same as 0.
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
    // The last case catches a product kept in 64 bits: 2^62 * 1000 is 250 * 2^64, which wraps to
    // 0, so the share would come out as 0 instead of 500.
    for (const auto& c : cases) {
        EXPECT_EQ(ReadShare(c.bytes, c.size), c.share) << c.bytes;
    }
}

// Times are rounded up in the unit shown, so the text does not promise less than is left: 8.1 s
// becomes 9 s, and 61 s, just over one minute, becomes 2 min. The least ever said is 1 s, even for
// 0.0. Minutes begin at exactly 60 s and hours at 3600 s; 4800 s is 1 h and 20 min, while a whole
// number of hours leaves the minutes out.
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

// The time left follows from the rate so far: 370 bytes in 3.7 s are 100 a second, so the other
// 630 need 6.3 s, said as 7. After only 0.5 s the same share comes without a time, as the rate is
// not yet taken as known. No time is given either when nothing has been read, which gives no rate,
// or when nothing is left to read. Without a size the text is empty.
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
    // The percentage is cut from the thousandths, not rounded: a file read to its end has the
    // share 999 and shows 99%, where rounding would show 100%.
    for (const auto& c : cases) {
        EXPECT_EQ(ProgressText(c.bytes, c.size, c.elapsed), c.text) << c.bytes << " " << c.elapsed;
    }
}

TEST(WindowTexts, WhatARunReplacedIsALineForTheRowsAndOneForTheEndMark) {
    Damage rows;
    rows.rows = 36;
    rows.RowReplaced(44);
    Damage both = rows;
    // Starts from the row damage, so this case expects both lines, the rows first and then the end
    // mark.
    both.markLine = 120;
    both.bytesNotRead = 39882112;
    Damage mark;
    mark.rows = 2;
    // `bytesNotRead` is left unset here, so the line can only say "the rest not read"; where it is
    // set, as in `both`, the number is written with commas.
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
    // The lines are joined by a line break with none after the last, and damage with nothing set
    // gives an empty text.
    for (const auto& [damage, text] : cases) {
        EXPECT_EQ(DamageDetails(damage), text);
    }
}

// The line below the controls says first how the command ended, then where and what the
// copy's name holds; each box keeps its first line as the window always said it, and its second
// says why, and where. An ending caused by the copy's place offers another.
TEST(WindowTexts, EachEndingSaysFirstHowItEnded) {
    // The system's words differ between platforms, so the expected texts are built from the same
    // function rather than written out.
    const std::string noSpace = SystemErrorText(tolvex::testing::kDiskFull);
    const std::string notFound = SystemErrorText(tolvex::testing::kNotFound);
    const std::string deviceWords = SystemErrorText(tolvex::testing::kDeviceFailure);
    // With empty words the expected texts below would still be built, but would no longer show
    // that the reason is said.
    ASSERT_FALSE(noSpace.empty());
    ASSERT_FALSE(deviceWords.empty());
    // The first letter in upper case; words the system begins in upper case ("CRC") keep it.
    const auto capitalised = [](std::string text) {
        // Only the letters a to z are changed, by their distance from 'A', so the result does not
        // depend on the locale.
        if (text[0] >= 'a' && text[0] <= 'z') {
            text[0] = static_cast<char>(text[0] - 'a' + 'A');
        }
        return text;
    };
    const std::string data = "/data/Day1.csv";
    const std::string copy = "/data/Day1.repaired.csv";
    // The failure carries the operation and the path as well as the code. They decide the words "
    // writing " or " reading " with the path after them, and whether another place is offered: for
    // the copy it is, for the data file it would not help.
    const IoFailure full(tolvex::testing::kDiskFull, FileOperation::Write, copy);
    const IoFailure unreadable(tolvex::testing::kDeviceFailure, FileOperation::Read, data);
    const std::string fullMessage = IoErrorMessage(tolvex::testing::kDiskFull);
    const std::string deviceMessage = IoErrorMessage(tolvex::testing::kDeviceFailure);
    const struct {
        const char* name;
        EndingTexts texts;
        // The words before a path, the path, and the words after it. A sentence that sets no path
        // apart is held whole in the first part.
        PathLine status;
        std::string details;
        // Empty for the endings that open no box, here the completed and the cancelled ones.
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
        // All cases fail on the same lines below, so the trace has to tell which one it was.
        SCOPED_TRACE(c.name);
        // Compares the three parts, not the joined text: a path that slipped into the words around
        // it would read the same but fail here. The joined text is only printed.
        EXPECT_EQ(c.texts.status, c.status) << c.texts.status.Text();
        EXPECT_EQ(c.texts.details, c.details);
        // Compares the optionals themselves, so a box that should not be there fails as surely as
        // a wrong one.
        EXPECT_EQ(c.texts.box, c.box);
        EXPECT_EQ(c.texts.anotherPlace, c.anotherPlace);
    }
}

// A copy's name the file layer will not write through, or a read-only copy, is said in the
// file layer's words, under the window's usual first line, with no option to offer.
TEST(WindowTexts, ALinkNotFollowedAndAReadOnlyCopyAreSaidAsTheyAre) {
    const std::string copy = "/tmp/shared/Day1.repaired.csv";
    // The file layer's words start with the path they are about, so the copy's path comes twice in
    // the status: once after "Cannot create " and again in the reason.
    const std::string planted = " is a link owned by another user in a shared folder; not followed";
    const std::string toNothing = " is a link to a path that does not exist; not followed";
    const struct {
        // The second case also gives a path of its own, "/tmp/shared". The reason then names that
        // path as the link, while the first line still names the copy.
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
        // Stops the test here when there is no box, since the next line dereferences it.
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
    EXPECT_EQ(texts.status.Text().find(" line "), std::string::npos) << texts.status.Text();
    EXPECT_TRUE(texts.status.Text().ends_with(": nothing was written")) << texts.status.Text();
    ASSERT_TRUE(texts.box);
    EXPECT_EQ(texts.box->text.find("line"), std::string::npos) << texts.box->text;
    EXPECT_TRUE(texts.box->text.ends_with("putting in place " + copy + ".")) << texts.box->text;
}

#ifdef _WIN32
// Another program holding the data file or the copy's name (a sharing violation or a lock) is a
// warning that says what to do, never the error report, and blames no line.
TEST(WindowTexts, AFileHeldByAnotherProgramIsAWarningToCloseIt) {
    const std::string data = "C:\\data\\Day1.csv";
    const std::string copy = "C:\\data\\out.csv";
    // One wording serves the status, the details and the boxes, each time directly after the path
    // of the file that is held.
    const std::string held =
        " is open in another program (it is being written, or a spreadsheet holds it): close it "
        "and try again";
    // Other failures to open give a box of the kind Information; a held file gives a Warning, as
    // the user can do something about it.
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
        // The status is short and names no file; the path and the advice to close the other
        // program are left to the details and the box.
        EXPECT_EQ(put.status, (PathLine{"Open in another program: nothing was written", "", ""}));
        EXPECT_EQ(put.details, copy + held + ".");
        ASSERT_TRUE(put.box);
        EXPECT_EQ(*put.box, (BoxText{BoxKind::Warning, "Warning",
                                     "Nothing was written to " + copy + "\n" + copy + held + "."}));
        // Another place for the copy is a way out.
        EXPECT_TRUE(put.anotherPlace);
    }
}
#endif

// The questions while a run lasts follow it: before the copy is whole, once it is, and once the
// run has ended.
TEST(WindowTexts, TheCloseQuestionSaysWhatIsTrueNow) {
    // This question is a whole box with its caption. The two below are text alone, the form
    // UpdateQuestion takes for a question that is already open.
    EXPECT_EQ(CloseDuringRunQuestion("TolvexRecover", "/d/x.csv"),
              (BoxText{BoxKind::Warning, "TolvexRecover",
                       "Cancel the repair and close the window?\nNothing will be written to "
                       "/d/x.csv."}));
    EXPECT_EQ(CloseWhileCommittingQuestion(),
              "The copy is whole and going to the disk: the repair can no longer be cancelled.\n"
              "Close the window once the copy is there?");
    // The status line is joined into the question and closed with a full stop: "Repaired: saved to
    // " and "/d/x.csv" become one sentence.
    EXPECT_EQ(CloseAfterRunQuestion({"Repaired: saved to ", "/d/x.csv", ""}),
              "The repair has ended. Repaired: saved to /d/x.csv.\nClose the window?");
}

// Every control has a name and a description for a screen reader; Start and Open folder have
// access keys, and Start keeps its caption.
TEST(WindowTexts, EveryControlHasANameAndADescription) {
    // Control::Count is the control that shows the number of points, not the size of the
    // enumeration, so the controls are listed by hand. A new one is checked only once it is added
    // here.
    for (Control control :
         {Control::StartButton, Control::CancelButton, Control::Commands, Control::Count,
          Control::ProgressBar, Control::OpenFolder, Control::AnotherPlace}) {
        const ControlWords words = WordsOf(control);
        // Prints the control's number, as there is no name to print when this fails.
        EXPECT_FALSE(words.name.empty()) << static_cast<int>(control);
        EXPECT_FALSE(words.description.empty()) << words.name;
    }
    // The & stands before the letter that is the access key: S, O and C, all different, so that
    // each key reaches one button.
    EXPECT_EQ(WordsOf(Control::StartButton).caption, "&Start");
    EXPECT_EQ(WordsOf(Control::OpenFolder).caption, "&Open folder");
    EXPECT_EQ(WordsOf(Control::AnotherPlace).caption, "&Choose another place\u2026");
}

}  // namespace
}  // namespace tolvex::window
