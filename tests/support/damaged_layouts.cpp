/*
 * Makes a table of damaged, foreign and unusual files out of one sample text, each with the
 * outcome and the messages expected for it. DamagedLayouts splits the sample with LinesOf, changes
 * or drops lines, and has the helpers put the bytes together again. The expected messages hold the
 * placeholders NAME and COPY, which Named fills in once a test knows its paths. The line numbers,
 * counts and offsets in them are written out for one sample of 49 lines (12 empty, 13 the heading,
 * 14 to 49 data), so a change to the sample means working them out again.
 */
#include "damaged_layouts.h"

#include <string_view>

namespace tolvex::testing {
namespace {

// The last line gets an end too, so joining what LinesOf split gives back a text that ended with
// CR LF. No lines give no bytes.
std::string Joined(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line + end;
    }
    return bytes;
}

// Goes from left to right and never searches what it has put in, so a replacement may contain the
// text it replaces. The text to replace must not be empty: the search would then stay at one place
// for ever.
std::string Replaced(const std::string& text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t at = 0;
    for (std::size_t found = text.find(from); found != std::string::npos;
         found = text.find(from, at)) {
        result.append(text, at, found - at);
        result.append(to);
        at = found + from.size();
    }
    // What follows the last match, or the whole text if there was none.
    return result.append(text, at);
}

// Each field in double quotes, as a spreadsheet writes text.
std::string Quoted(const std::string& line) {
    // The empty line ends the numbered section; a pair of quotes would make it a line with
    // content.
    if (line.empty()) {
        return line;
    }
    std::string quoted(1, '"');
    // The quotes at the two ends are added separately, so 1, T becomes "1","T". Only a comma with
    // a space after it separates fields here.
    quoted += Replaced(line, ", ", "\",\"");
    quoted += '"';
    return quoted;
}

// As a spreadsheet saves "Unicode text": UTF-16, little-endian, with its mark, tab-separated.
std::string Utf16(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    // Each byte is followed by a zero high byte, so A becomes 41 00. This holds for ASCII only,
    // which the sample has to be.
    for (char c : Replaced(text, ", ", "\t")) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// The sample with its data rows written `times` over, `nuls` of its bytes from its middle on
// overwritten with NULs: a cluster that a FAT stick lost.
std::string WithLostCluster(const std::vector<std::string>& lines, int times, std::size_t nuls) {
    // The first 13 lines, up to and including the heading, are written once; only the data rows
    // repeat.
    std::vector<std::string> longer(lines.begin(), lines.begin() + 13);
    for (int i = 0; i < times; ++i) {
        longer.insert(longer.end(), lines.begin() + 13, lines.end());
    }
    std::string bytes = Joined(longer);
    bytes.replace(bytes.size() / 2, nuls, nuls, '\0');
    return bytes;
}

}  // namespace

// Splits at CR LF only; a lone CR or LF stays in its line. A final CR LF adds no empty line, but
// text after the last one is kept: "a\r\n\r\nb" gives a, an empty line and b.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        // Without a further line end, end is npos and the length is far too large; substr cuts it
        // to what is left.
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

// COPY is looked for after the name has gone in, so the name must not contain it. The search minds
// case, which leaves the word "copy" in the messages alone.
std::string Named(std::string text, const std::string& name, const std::string& copy) {
    return Replaced(Replaced(text, "NAME", name), "COPY", copy);
}

std::vector<Layout> DamagedLayouts(const std::string& sample) {
    const std::vector<std::string> lines = LinesOf(sample);
    std::vector<std::string> noEmptyLine = lines;
    noEmptyLine.erase(noEmptyLine.begin() + 11);
    std::vector<std::string> noHeading = lines;
    noHeading.erase(noHeading.begin() + 12);
    std::vector<std::string> commas;
    std::vector<std::string> quoted;
    for (const std::string& line : lines) {
        // The empty line becomes a lone comma and so no longer ends the numbered section.
        commas.push_back(line + ",");
        quoted.push_back(Quoted(line));
    }
    // The last row cut in its fourth number, without its line end.
    std::string cut = sample.substr(0, sample.rfind("\r\n", sample.size() - 3) + 2);
    // The 6 characters kept from the match are ", 29.8". The last row must contain 29.8940:
    // otherwise find gives npos, and adding 6 wraps round to 5. The search for the previous line
    // end starts at size - 3 to pass over the sample's own last one.
    cut += lines.back().substr(0, lines.back().find(", 29.8940") + 6);
    // A text of another kind: the system's password file.
    const std::string text =
        "root:x:0:0:root:/root:/bin/bash\nbin:x:2:2:bin:/bin:/usr/sbin/nologin\n"
        "sys:x:3:3:sys:/dev:/usr/sbin/nologin\nsync:x:4:65534:sync:/bin:/bin/sync\n"
        "games:x:5:60:games:/usr/games:/usr/sbin/nologin\nman:x:6:12:man:/var/cache/man:/usr/"
        "sbin/nologin\nlp:x:7:7:lp:/var/spool/lpd:/usr/sbin/nologin\nmail:x:8:8:mail:/var/mail:"
        "/usr/sbin/nologin\nlab:x:1000:1000:Lab User,,,:/home/lab:/bin/bash\n";
    // The sample is itself damaged in one row. Layouts that leave that row in its place share this
    // text.
    const std::string replaced44 = "1 of 36 data rows replaced by zero rows (line 44)";
    const std::string noRow = "the copy holds no data row of the file";
    // Ends the refusals that the option can override; the refusal of a repaired file goes without
    // it.
    const std::string anyway = " (--repair-anyway repairs it all the same)\n";
    const std::string notData = "refused NAME: it is not a data file: ";
    // Shared by both exports. The decimal one turns commas into semicolons before points into
    // commas, so 1.5, 2 becomes 1,5; 2; the other order would make the decimal commas semicolons
    // too.
    const std::string semicolons = "it is separated by semicolons";
    const std::string cluster =
        ": the rows that stood there are lost, and its line joins what is left of the rows "
        "around it";
    const std::string headingRow =
        ", copied as the heading line, is a data row: the heading line is missing, and that row "
        "is not repaired";
    const std::vector<std::string> sampleKinds = {"fewer-fields", "not-a-number", "zero-row"};
    // The entries are filled by position, so a member added in the middle of Layout shifts all
    // that follow. The outcome and its number go together: damaged with 0, refused with 3, suspect
    // with 4. A refused file lists no kinds of damage. The first message carries the placeholders,
    // the second has none. The true near the end stands where the first message offers
    // --repair-anyway; entries that stop earlier leave the last members at their defaults.
    return {
        {"the sample", "Day1.csv", sample, "damaged", 0, "NAME: " + replaced44 + "\n", sampleKinds,
         replaced44},
        {"no empty line after the numbered section",
         "NoEmpty.csv",
         Joined(noEmptyLine),
         "suspect",
         4,
         "suspect NAME -> COPY: most data rows (28 of 32) are in the numbered section, and became "
         "numbered zero rows\nNAME: 28 rows of the shape of data rows (lines 13 to 42) are in the "
         "numbered section, which no empty line ended before them: the copy holds them as "
         "numbered zero rows; line 12 holds no number; line 44" +
             headingRow + "\n",
         {"rows-numbered", "no-heading"},
         "Suspect: most data rows (28 of 32) are in the numbered section, and became numbered "
         "zero rows.\n28 rows of the shape of data rows (lines 13 to 42) are in the numbered "
         "section, which no empty line ended before them: the copy holds them as numbered zero "
         "rows; line 12 holds no number\nLine 44" +
             headingRow},
        {"every row ends with a comma",
         "Commas.csv",
         Joined(commas),
         "suspect",
         4,
         "suspect NAME -> COPY: " + noRow +
             "\nNAME: no empty line ends the numbered section: it runs from line 6 to the end of "
             "the file (line 49), and the copy holds every row of it as a numbered zero row; line "
             "12 holds no number\n",
         {"no-data-section"},
         "Suspect: " + noRow +
             ".\nNo empty line ends the numbered section: it runs from line 6 to the end of the "
             "file (line 49), and the copy holds every row of it as a numbered zero row; line 12 "
             "holds no number"},
        {"CR-only line ends",
         "Mac.csv",
         Joined(lines, "\r"),
         "refused",
         3,
         notData + "its lines end with CR only" + anyway,
         {},
         "its lines end with CR only",
         true},
        {"UTF-16 text with a byte-order mark",
         "Unicode.csv",
         Utf16(sample),
         "refused",
         3,
         "refused NAME: it is UTF-16 text: save it as CSV (comma delimited)" + anyway,
         {},
         "it is UTF-16 text",
         true},
        {"a semicolon export",
         "Semicolons.csv",
         Replaced(sample, ",", ";"),
         "refused",
         3,
         notData + semicolons + anyway,
         {},
         semicolons,
         true},
        {"a decimal-comma export",
         "Decimal.csv",
         Replaced(Replaced(sample, ",", ";"), ".", ","),
         "refused",
         3,
         notData + semicolons + anyway,
         {},
         semicolons,
         true},
        {"a text file that is no data file",
         "passwd.csv",
         text,
         "refused",
         3,
         notData + "none of its first 9 lines is a row of comma-separated numbers" + anyway,
         {},
         "none of its first 9 lines is a row of comma-separated numbers",
         true},
        {"the last row cut by a power cut",
         "Cut.csv",
         cut,
         "damaged",
         0,
         "NAME: " + replaced44 +
             "; the last row (line 49) has no line end and is cut short: the file may still be "
             "being written, or was cut\n",
         {"fewer-fields", "not-a-number", "zero-row", "cut-row"},
         replaced44 +
             "\nThe last row (line 49) has no line end and is cut short: the file may still be "
             "being written, or was cut"},
        {"a 4 KiB run of NUL bytes in the middle",
         "Cluster4K.csv",
         WithLostCluster(lines, 10, 4096),
         "damaged",
         0,
         "NAME: 9 of 316 data rows replaced by zero rows (lines 44, 80, 116, 152, 188, 216, 252, "
         "288, 324); 4,096 NUL bytes at offset 16,658 (line 192); a lost cluster (line 192)" +
             cluster + "\n",
         {"fewer-fields", "not-a-number", "zero-row", "nul-bytes", "lost-cluster"},
         "9 of 316 data rows replaced by zero rows (lines 44, 80, 116, 152, 188, 216, 252, 288, "
         "324)\n4,096 NUL bytes at offset 16,658 (line 192)\nA lost cluster (line 192)" +
             cluster},
        {"a 64 KiB run of NUL bytes in the middle",
         "Cluster64K.csv",
         WithLostCluster(lines, 100, 65536),
         "damaged",
         0,
         "NAME: 81 of 2,885 data rows replaced by zero rows (lines 44, 80, 116, 152, 188, 224, "
         "260, 296, 332, 368 and 71 more); 65,536 NUL bytes at offset 164,933 (line 1,812); a "
         "lost cluster (line 1,812)" +
             cluster + "\n",
         {"fewer-fields", "not-a-number", "zero-row", "nul-bytes", "lost-cluster"},
         "81 of 2,885 data rows replaced by zero rows (lines 44, 80, 116, 152, 188, 224, 260, 296, "
         "332, 368 and 71 more)\n65,536 NUL bytes at offset 164,933 (line 1,812)\nA lost cluster "
         "(line 1,812)" +
             cluster},
        {"quoted fields",
         "Quoted.csv",
         Joined(quoted),
         "suspect",
         4,
         "suspect NAME -> COPY: the flags of most data rows (33 of 36) are not T or F, and read "
         "as F\nNAME: " +
             replaced44 +
             "; fields in double quotes in 35 rows (lines 14, 15, 16, 17, 18, 19, 20, 21, 22, 23 "
             "and 25 more); flags that are not T or F, read as F, in 33 rows (lines 14, 15, 16, "
             "17, 18, 19, 20, 21, 22, 24 and 23 more)\n",
         {"quoted", "flag", "fewer-fields", "not-a-number", "zero-row"},
         "Suspect: the flags of most data rows (33 of 36) are not T or F, and read as F.\n" +
             replaced44 +
             "\nFields in double quotes in 35 rows (lines 14, 15, 16, 17, 18, 19, 20, 21, 22, 23 "
             "and 25 more)\nFlags that are not T or F, read as F, in 33 rows (lines 14, 15, 16, "
             "17, 18, 19, 20, 21, 22, 24 and 23 more)"},
        {"fewer than five lines",
         "Short.csv",
         Joined({lines.begin(), lines.begin() + 4}),
         "suspect",
         4,
         "suspect NAME -> COPY: " + noRow +
             "\nNAME: the file has only 4 lines, fewer than its header needs: the copy holds no "
             "data row of it\n",
         {"short-header"},
         "Suspect: " + noRow +
             ".\nThe file has only 4 lines, fewer than its header needs: the copy holds no data "
             "row of it"},
        {"the heading line missing",
         "NoHeading.csv",
         Joined(noHeading),
         "damaged",
         0,
         "NAME: 1 of 35 data rows replaced by zero rows (line 43); line 13" + headingRow + "\n",
         {"no-heading", "fewer-fields", "not-a-number", "zero-row"},
         "1 of 35 data rows replaced by zero rows (line 43)\nLine 13" + headingRow},
        {"an empty file",
         "Empty.csv",
         "",
         "suspect",
         4,
         "suspect NAME -> COPY: " + noRow + "\nNAME is empty: its copy holds only the filler row\n",
         {"empty"},
         "Suspect: " + noRow + ".\nThe data file is empty: its copy holds only the filler row"},
        {"a repaired copy",
         "Day1.repaired.csv",
         "Repaired " + sample,
         "refused",
         3,
         "refused NAME: Can not repair a repaired file\n",
         {},
         "it is a repaired file",
         false,
         "it is a repaired copy"},
    };
}

}  // namespace tolvex::testing
