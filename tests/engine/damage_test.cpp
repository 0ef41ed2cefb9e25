// What a repair replaced or left unread, in the words both front ends show.

#include "engine/damage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvex {
namespace {

// Takes the path a repair takes for replaced rows, one RowReplaced call for each line. The total
// is given separately, so a case can have 36 rows while naming only two lines.
Damage Replaced(std::int64_t rows, std::vector<std::int64_t> lines) {
    Damage damage;
    damage.rows = rows;
    for (std::int64_t line : lines) {
        damage.RowReplaced(line);
    }
    return damage;
}

TEST(DamageSummary, SaysWhichRowsWereReplacedAndWhereReadingStopped) {
    Damage stopped;
    stopped.rows = 119;
    stopped.markLine = 120;
    stopped.bytesNotRead = 39882112;
    Damage both = Replaced(36, {45, 98});
    // bytesNotRead stays unset here, which turns the end of the summary from a byte count into
    // "the rest not read".
    both.markLine = 120;  // from standard input: its size is not known
    std::vector<std::int64_t> many;
    // 1,234 lines, 10 to 1243: one more than ten would already need the "and N more" ending, and
    // here N is 1,234 - 10 = 1,224.
    for (int line = 10; line < 10 + 1234; ++line) {
        many.push_back(line);
    }
    const struct {
        Damage damage;
        std::string summary;
    } cases[] = {
        {Replaced(36, {45, 98}),
         "Day1.csv: 2 of 36 data rows replaced by zero rows (lines 45, 98)"},
        {Replaced(36, {45}), "Day1.csv: 1 of 36 data rows replaced by zero rows (line 45)"},
        {Replaced(5000, many),
         "Day1.csv: 1,234 of 5,000 data rows replaced by zero rows (lines 10, 11, 12, 13, 14, "
         "15, 16, 17, 18, 19 and 1,224 more)"},
        {stopped,
         "Day1.csv: stopped at line 120 (0x1A at the start of a row); 39,882,112 bytes not read"},
        {both,
         "Day1.csv: 2 of 36 data rows replaced by zero rows (lines 45, 98); stopped at line 120 "
         "(0x1A at the start of a row); the rest not read"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.damage.Any());
        EXPECT_EQ(DamageSummary("Day1.csv", c.damage), c.summary);
    }
    // A Damage with nothing recorded must report nothing, or an undamaged file would get a
    // message.
    EXPECT_FALSE(Damage{}.Any());
}

TEST(DamageSummary, SaysThatAnEmptyFileGaveOnlyTheFillerRow) {
    Damage empty;
    empty.rows = 1;
    // The flag is set along with a row count of 1, as the filler row is the copy's only data row.
    // The wording for an empty file differs between the summary, which starts with the file's
    // name, and the text alone.
    empty.emptyFile = true;
    EXPECT_TRUE(empty.Any());
    EXPECT_EQ(DamageSummary("Day1.csv", empty),
              "Day1.csv is empty: its copy holds only the filler row");
    // The window shows the text alone, after the copy's path.
    EXPECT_EQ(DamageText(empty), "The data file is empty: its copy holds only the filler row");
}

// Sets only the kind and the line; fields that a kind needs beyond these, such as offsets or a
// last line, are filled in by the test that uses it.
Finding Found(DamageKind kind, std::int64_t line) {
    Finding finding;
    finding.kind = kind;
    finding.line = line;
    return finding;
}

// Passes the findings through Add in the order given, so the cases test the tallying as well as
// the wording. The row total must be set by hand, because the verdict weighs affected rows against
// it.
Damage Tallied(std::int64_t rows, const std::vector<Finding>& findings) {
    Damage damage;
    damage.rows = rows;
    for (const Finding& finding : findings) {
        damage.Add(finding);
    }
    return damage;
}

// Each kind of damage in the words after the result line, and the verdict it gives the copy.
TEST(DamageSummary, NamesEachKindAndGivesTheVerdict) {
    Finding nul = Found(DamageKind::NulBytes, 30);
    nul.offset = 2310;
    // The end is one past the last NUL byte: 6406 - 2310 = 4096, the byte count set below.
    nul.end = 6406;
    nul.bytes = 4096;
    Finding numbered = Found(DamageKind::RowsNumbered, 13);
    numbered.rows = 30;
    numbered.lastLine = 42;
    numbered.hintLine = 12;
    Finding noSection = Found(DamageKind::NoDataSection, 49);
    noSection.hintLine = 12;
    std::vector<Finding> fewerInMost;
    // Six rows get two findings each, twelve in all, but the text must count 6 rows. Against a
    // total of 10 that is more than half, so the verdict is Suspect.
    for (int line = 14; line < 20; ++line) {
        fewerInMost.push_back(Found(DamageKind::FewerFields, line));
        fewerInMost.push_back(Found(DamageKind::NotANumber, line));  // the same rows, once each
    }
    // The expected text can be empty although findings were added: two faulty rows of 36 are left
    // to the report and the verdict stays Clean. Suspect cases also give a reason; Clean and
    // Damaged ones expect an empty one.
    const struct {
        const char* name;
        Damage damage;
        std::string text;
        Verdict verdict;
        std::string suspect;
    } cases[] = {
        {"nothing", Tallied(36, {}), "", Verdict::Clean, ""},
        {"fields in a few rows: listed in the report only",
         Tallied(36, {Found(DamageKind::FewerFields, 23), Found(DamageKind::NotANumber, 31)}), "",
         Verdict::Clean, ""},
        {"fields in most rows", Tallied(10, fewerInMost),
         "6 rows with fields missing or not numbers, read as 0 (lines 14, 15, 16, 17, 18, 19)",
         Verdict::Suspect,
         "most data rows (6 of 10) have fields missing or not numbers, read as 0"},
        {"a cut row", Tallied(36, {Found(DamageKind::CutRow, 49)}),
         "the last row (line 49) has no line end and is cut short: the file may still be being "
         "written, or was cut",
         Verdict::Damaged, ""},
        {"a lost cluster", Tallied(300, {nul, Found(DamageKind::LostCluster, 30)}),
         "4,096 NUL bytes at offset 2,310 (line 30); a lost cluster (line 30): the rows that "
         "stood there are lost, and its line joins what is left of the rows around it",
         Verdict::Damaged, ""},
        {"quotes and flags",
         Tallied(3, {Found(DamageKind::Quoted, 14), Found(DamageKind::FlagNotTF, 14),
                     Found(DamageKind::Quoted, 15)}),
         "fields in double quotes in 2 rows (lines 14, 15); flags that are not T or F, read as F, "
         "in 1 row (line 14)",
         Verdict::Damaged, ""},
        {"a short header", Tallied(1, {Found(DamageKind::ShortHeader, 4)}),
         "the file has only 4 lines, fewer than its header needs: the copy holds no data row of "
         "it",
         Verdict::Suspect, "the copy holds no data row of the file"},
        {"a numbered section to the end", Tallied(1, {noSection}),
         "no empty line ends the numbered section: it runs from line 6 to the end of the file "
         "(line 49), and the copy holds every row of it as a numbered zero row; line 12 holds no "
         "number",
         Verdict::Suspect, "the copy holds no data row of the file"},
        {"data rows in the numbered section", Tallied(4, {numbered}),
         "30 rows of the shape of data rows (lines 13 to 42) are in the numbered section, which "
         "no empty line ended before them: the copy holds them as numbered zero rows; line 12 "
         "holds no number",
         Verdict::Suspect,
         "most data rows (30 of 34) are in the numbered section, and became numbered zero rows"},
        {"no heading", Tallied(35, {Found(DamageKind::NoHeading, 13)}),
         "line 13, copied as the heading line, is a data row: the heading line is missing, and "
         "that row is not repaired",
         Verdict::Damaged, ""},
        {"nothing after the heading", Tallied(1, {Found(DamageKind::NoDataRows, 13)}),
         "no data row follows line 13: the copy's only data row is the filler row",
         Verdict::Suspect, "the copy holds no data row of the file"},
        {"most rows replaced", Replaced(3, {14, 15}),
         "2 of 3 data rows replaced by zero rows (lines 14, 15)", Verdict::Suspect,
         "most data rows (2 of 3) were replaced by zero rows"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DamageText(c.damage), c.text) << c.name;
        // Any follows the text, not the number of findings, so damage listed in the report only
        // does not count here.
        EXPECT_EQ(c.damage.Any(), !c.text.empty()) << c.name;
        EXPECT_EQ(VerdictOf(c.damage), c.verdict) << c.name;
        EXPECT_EQ(SuspectReason(c.damage), c.suspect) << c.name;
    }
    EXPECT_EQ(VerdictWord(Verdict::Clean), "clean");
    EXPECT_EQ(VerdictWord(Verdict::Damaged), "damaged");
    EXPECT_EQ(VerdictWord(Verdict::Suspect), "suspect");
}

// A report's record of each finding: its kind's name, and what and where.
TEST(ReportDetails, NameEachFindingsKindAndSayWhatAndWhere) {
    Finding fewer = Found(DamageKind::FewerFields, 23);
    fewer.text = "0000002.500, 47.675, 3.3010, 4.6920, 223";
    // The row's text holds five numbers and no flags, and the flag count is left at its default,
    // giving "5 of 11 numbers and 0 of 2 flags". The counts come from the faults, so text and
    // faults must be kept in step.
    fewer.faults.numbers = 5;
    Finding junk = Found(DamageKind::NotANumber, 31);
    junk.text = "#@!%&*  ~~ 17.2";
    // The first ten characters, including the two spaces, are the part that is no number; the 17.2
    // after them is left out of the detail.
    junk.faults.notNumber = junk.text.substr(0, 10);
    Finding nul = Found(DamageKind::NulBytes, 30);
    nul.offset = 2310;
    nul.end = 6406;
    nul.bytes = 4096;
    Finding cut = Found(DamageKind::CutRow, 49);
    cut.text = "0000009.000, 46.609, 29.89";
    const struct {
        Finding finding;
        std::string what;
        std::string detail;
    } cases[] = {
        {fewer, "fewer-fields", "5 of 11 numbers and 0 of 2 flags: " + std::string(fewer.text)},
        {junk, "not-a-number", "#@!%&*  ~~ is not a number"},
        {nul, "nul-bytes", "4096 NUL bytes from offset 2310 to 6406"},
        {cut, "cut-row", "no line end: 0000009.000, 46.609, 29.89"},
        {Found(DamageKind::ShortHeader, 1), "short-header", "the file has only 1 line"},
        {Found(DamageKind::NoDataRows, 13), "no-data-rows", "no data row follows line 13"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DamageKindName(c.finding.kind), c.what);
        EXPECT_EQ(FindingDetail(c.finding), c.detail) << c.what;
    }
}

TEST(ReportDetails, ShowPrintableAsciiAndEscapeTheRest) {
    EXPECT_EQ(ReplacedRowDetail("12.5, 1.0"), "12.5, 1.0");
    // The length 7 counts the embedded NUL, which would otherwise end the string. Control bytes
    // and bytes above 0x7E come out as \x and two upper-case hex digits.
    EXPECT_EQ(ReplacedRowDetail(std::string("a\0\t\x7F\xC3\xA9z", 7)),
              "a\\x00\\x09\\x7F\\xC3\\xA9z");
    // Of 200 characters only the first 80 are kept, with no mark that the row was cut.
    EXPECT_EQ(ReplacedRowDetail(std::string(200, 'x')), std::string(80, 'x'));
    EXPECT_EQ(EndMarkDetail(39882112), "39882112 bytes not read");
    // With no known size there is no number to give, as when the data comes from standard input.
    EXPECT_EQ(EndMarkDetail(std::nullopt), "the rest not read");
    EXPECT_EQ(GroupedThousands(0), "0");
    // 999 and 1000 stand on either side of the first comma.
    EXPECT_EQ(GroupedThousands(999), "999");
    EXPECT_EQ(GroupedThousands(1000), "1,000");
    EXPECT_EQ(GroupedThousands(39882112), "39,882,112");
}

}  // namespace
}  // namespace tolvex
