// Telling from a file's head whether it is plainly not a data file, and the repair session's
// refusals before anything is written.

#include "engine/recognition.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/repair_session.h"
#include "temp_dir.h"

namespace tolvex {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Read once, during static initialisation. TOLVEX_EXAMPLES must be a string literal, as it is
// joined to the file name by literal concatenation.
const std::string kSample = ReadBytes(TOLVEX_EXAMPLES "/Day1.csv");

// Ends every line with CR LF, the last one too, so results can be joined directly to further
// lines.
std::string Lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += line + "\r\n";
    }
    return text;
}

TEST(RecogniseDataFile, RefusesOnlyWhatIsPlainlyNoDataFile) {
    struct Case {
        const char* name;
        std::string head;
        std::string reason;  // empty: it may be a data file
    };
    const std::string rows = Lines(9, "0000001.000, 1.5, 2.5, 3.5");
    // Heads containing NULs are built with an explicit length, because a string made from a plain
    // literal stops at its first NUL; the count must change with the literal. UTF-32's mark begins
    // with the same FF FE as little-endian UTF-16, so that case fails if the shorter mark is
    // accepted first. Several cases come in pairs that fix a limit: 4,096 NULs followed by rows
    // may be a data file, but 5,000 NULs alone are not; three semicolon lines after nine comma
    // rows pass, but three on their own are refused.
    const Case cases[] = {
        {"the sample", kSample, ""},
        {"an empty file", "", ""},
        {"a header alone", kSample.substr(0, kSample.find("Sample:")), ""},
        // Damaged data files: their rows and sections are still there.
        {"a title lost to NULs", std::string(4096, '\0') + "\r\n" + rows, ""},
        {"data rows after a garbled title", "#\x01\x02\x03\r\n" + rows, ""},
        {"a skeleton without a row of numbers", "T\r\ni\r\nc\r\nc\r\nc\r\n\r\nheading\r\nx\r\n",
         ""},
        {"rows with a spreadsheet's quotes", Lines(9, "\"1\",\"16.3\",\"3\""), ""},
        {"a few semicolons among commas", rows + Lines(3, "1; 2; 3; 4; 5"), ""},
        {"a run of lone CRs", "T\r" + std::string(100, '\r') + "x", ""},
        {"a short text", "just a note\r\nof three\r\nlines\r\n", ""},
        {"a text with paragraphs", Lines(4, "Some words.") + "\r\n" + Lines(4, "More."), ""},
        // No data file at all.
        {"UTF-16, little-endian", std::string("\xFF\xFET\0i\0", 6), "it is UTF-16 text"},
        {"UTF-16, big-endian", std::string("\xFE\xFF\0T\0i", 6), "it is UTF-16 text"},
        {"UTF-16 without its mark", std::string("T\0i\0t\0l\0e\0 \0o\0f\0 \0a\0 \0r\0u\0n\0", 28),
         "it is UTF-16 text"},
        {"UTF-32", std::string("\xFF\xFE\0\0T\0\0\0", 8), "it is UTF-32 text"},
        {"CR-only line ends", "T\ri\rc1\rc2\rc3\r1, 2.5, 3\r\rTime\r",
         "its lines end with CR only"},
        {"semicolons", Lines(3, "0000001.000; 1.5; 2.5; 3.5; 4.5"),
         "it is separated by semicolons"},
        {"tabs", Lines(3, "0000001.000\t1.5\t2.5\t3.5\t4.5"), "it is separated by tabs"},
        {"NULs from the first line", std::string("PK\x03\x04\0\0\x08", 7) + Lines(3, "x"),
         "it holds NUL bytes from its first line: it is not text"},
        {"nothing but NULs", std::string(5000, '\0'),
         "its first 5,000 bytes are all NUL bytes: it is not text"},
        {"control bytes", "\x89PNG\r\n" + std::string(200, '\x07') + "abc",
         "it holds control bytes: it is not text"},
        {"a text without rows or an empty line", Lines(9, "root:x:0:0:root:/root:/bin/bash"),
         "none of its first 9 lines is a row of comma-separated numbers"},
    };
    for (const Case& c : cases) {
        const std::optional<NotADataFile> why = RecogniseDataFile(c.head);
        // No refusal is compared as an empty reason, so one field of the table covers both
        // outcomes.
        EXPECT_EQ(why ? why->reason : std::string(), c.reason) << c.name;
    }
}

TEST(RecogniseDataFile, SaysWhatTheFileIsAndWhatToDo) {
    // The dereference needs a refusal to be there. The two-byte mark decides it, although the
    // single byte after it is not a whole UTF-16 unit.
    const NotADataFile utf16 = *RecogniseDataFile("\xFF\xFEx");
    // The wording depends on the kind: UTF-16 gets the advice on how to save it, with the reason's
    // "it" replaced by the file name, whereas the CR-only file gets "is not a data file:" followed
    // by its reason unchanged.
    EXPECT_EQ(NotADataFileText("Spreadsheet.csv", utf16),
              "Spreadsheet.csv is UTF-16 text: save it as CSV (comma delimited)");
    // Six CRs, each after a letter, count as line ends here; the table above lets an unbroken run
    // of CRs pass.
    const NotADataFile crOnly = *RecogniseDataFile("a\rb\rc\rd\re\rf\r");
    EXPECT_EQ(NotADataFileText("Mac.csv", crOnly),
              "Mac.csv is not a data file: its lines end with CR only");
}

TEST(TitleLineOf, ReadsTheTitleAsTheReaderDoes) {
    const struct {
        std::string head;
        // True when the head is the entire file. Only then is text without a line end a complete
        // title; otherwise the rest of the line may still follow, and the result is nullopt.
        bool whole;
        std::optional<std::string> title;
    } cases[] = {
        {"Title\r\nrest", false, "Title"},
        {"Ti\rtle\nrest", false, "Title"},       // a lone CR is dropped
        {"Title\x1A more\r\n", false, "Title"},  // 0x1A ends its text
        {"no line end", true, "no line end"},
        {"no line end yet", false, std::nullopt},  // the head holds only its front
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TitleLineOf(c.head, c.whole), c.title) << c.head;
    }
}

// The session refuses from the file's head, before a copy is asked for: the title line's marks
// first, never overridden; then a file that is no data file, unless it is repaired anyway.
TEST(RepairSessionExamine, RefusesBeforeAnythingIsWritten) {
    TempDir dir;
    // Each file is examined twice, first normally and then with `anyway` set. Only the UTF-16 file
    // changes its answer, from RefusedNotDataFile to Completed. The file that is both marked as
    // repaired and separated by semicolons gives RefusedRepaired both times, which shows that the
    // title is judged before the format.
    const struct {
        const char* name;
        std::string bytes;
        RepairOutcome examined;
        RepairOutcome anyway;
    } cases[] = {
        {"the sample", kSample, RepairOutcome::Completed, RepairOutcome::Completed},
        {"translated", "Translated\r\n" + kSample, RepairOutcome::RefusedTranslated,
         RepairOutcome::RefusedTranslated},
        {"repaired", "Repaired " + kSample, RepairOutcome::RefusedRepaired,
         RepairOutcome::RefusedRepaired},
        {"repaired, and separated by semicolons", "Repaired; x\r\n" + Lines(4, "1;2;3;4;5"),
         RepairOutcome::RefusedRepaired, RepairOutcome::RefusedRepaired},
        {"UTF-16", "\xFF\xFE", RepairOutcome::RefusedNotDataFile, RepairOutcome::Completed},
    };
    for (const auto& c : cases) {
        WriteBytes(dir.File("in.csv"), c.bytes);
        for (bool anyway : {false, true}) {
            // A new session for each answer, so that the second examination cannot inherit
            // anything from the first.
            RepairSession session = RepairSession::OpenDataFile(dir.File("in.csv"));
            // Completed means here that Examine found nothing to refuse; no repair has run.
            EXPECT_EQ(session.Examine(anyway), anyway ? c.anyway : c.examined) << c.name;
            // The reason is present only when it caused the refusal. It is absent when `anyway` is
            // set, and also when a title mark decided first, even if the rest of the file is
            // separated by semicolons.
            EXPECT_EQ(session.NotDataFile().has_value(),
                      !anyway && c.examined == RepairOutcome::RefusedNotDataFile)
                << c.name;
        }
    }
}

}  // namespace
}  // namespace tolvex
