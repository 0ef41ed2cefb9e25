#include "recognition.h"

#include <algorithm>

#include "damage.h"
#include "strops.h"

namespace tolvex {
namespace {

constexpr char kEndOfText = 0x1A;
// A data file's header alone has this many lines; a text of as many without a row of numbers
// or an empty line is no data file.
constexpr std::size_t kLinesLookedAt = 8;
// Line ends, separators: a data file's header alone has five lines, and each of its rows a dozen
// separators.
constexpr std::size_t kLineEndsAtLeast = 5;
constexpr std::size_t kSeparatorsAtLeast = 12;

NotADataFile Encoding(const char* name) {
    return {std::string("it is ") + name + " text",
            std::string("is ") + name + " text: save it as CSV (comma delimited)"};
}

NotADataFile NotData(std::string reason) {
    return {reason, "is not a data file: " + reason};
}

// ASCII text in UTF-16 without a byte-order mark: a NUL beside every other byte, on one side.
bool LooksLikeUtf16(std::string_view head) {
    const std::size_t pairs = std::min<std::size_t>(head.size() / 2, 64);
    std::size_t low = 0;
    std::size_t high = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        const char first = head[2 * i];
        const char second = head[2 * i + 1];
        low += second == '\0' && first != '\0';
        high += first == '\0' && second != '\0';
    }
    return pairs >= 8 && std::max(low, high) * 10 >= pairs * 9;
}

bool Blank(char c) {
    return IsBlank(c) || c == '"';
}

// A line that reads as a row of numbers: after its blanks (and quotes) a number, then a comma
// and another number: a numbered row ("1, 16.3, 3"), a data row. Random bytes make such a
// line in a few files of a hundred.
bool IsRowOfNumbers(std::string_view line) {
    std::size_t at = 0;
    auto skipBlanks = [&] {
        while (at < line.size() && Blank(line[at])) {
            ++at;
        }
    };
    auto number = [&] {
        at += at < line.size() && line[at] == '-';
        const std::size_t digits = at;
        while (at < line.size() && (IsDigit(line[at]) || line[at] == '.')) {
            ++at;
        }
        return at > digits && IsDigit(line[digits]);
    };
    skipBlanks();
    if (!number()) {
        return false;
    }
    skipBlanks();
    if (at == line.size() || line[at] != ',') {
        return false;
    }
    ++at;
    skipBlanks();
    return number();
}

bool IsControlByte(unsigned char c) {
    return (c >= 1 && c <= 8) || c == 11 || c == 12 || (c >= 14 && c < 32 && c != kEndOfText) ||
           c == 127;
}

// Lines that a lone CR ends, each after some text: not a run of CRs, which damage leaves.
std::size_t CrLineEnds(std::string_view head) {
    std::size_t ends = 0;
    for (std::size_t i = 1; i < head.size(); ++i) {
        ends += head[i] == '\r' && head[i - 1] != '\r';
    }
    return ends;
}

std::optional<NotADataFile> OtherLayout(std::string_view head) {
    if (head.find('\n') == std::string_view::npos && CrLineEnds(head) >= kLineEndsAtLeast) {
        return NotData("its lines end with CR only");
    }
    const auto commas = static_cast<std::size_t>(std::count(head.begin(), head.end(), ','));
    const auto semicolons = static_cast<std::size_t>(std::count(head.begin(), head.end(), ';'));
    const auto tabs = static_cast<std::size_t>(std::count(head.begin(), head.end(), '\t'));
    if (semicolons >= kSeparatorsAtLeast && semicolons > commas && semicolons >= tabs) {
        return NotData("it is separated by semicolons");
    }
    if (tabs >= kSeparatorsAtLeast && tabs > commas) {
        return NotData("it is separated by tabs");
    }
    return std::nullopt;
}

// An empty line after the first: an LF that the line before ended, its CR dropped.
bool HasEmptyLine(std::string_view head) {
    for (std::size_t lf = head.find('\n'); lf != std::string_view::npos;
         lf = head.find('\n', lf + 1)) {
        std::size_t next = lf + 1;
        while (next < head.size() && head[next] == '\r') {
            ++next;
        }
        if (next < head.size() && head[next] == '\n') {
            return true;
        }
    }
    return false;
}

bool HasRowOfNumbers(std::string_view head) {
    for (std::size_t start = 0; start < head.size();) {
        const std::size_t end = std::min(head.find('\n', start), head.size());
        if (IsRowOfNumbers(head.substr(start, end - start))) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// A head without a single row of numbers: why it is no data file, when that is plain. A text
// is plainly none only when it has no empty line either: a data file whose rows are all lost
// still has the one that ends its numbered section.
std::optional<NotADataFile> NoRows(std::string_view head) {
    const std::string_view firstLine = head.substr(0, head.find('\n'));
    if (firstLine.find('\0') != std::string_view::npos) {
        return NotData("it holds NUL bytes from its first line: it is not text");
    }
    const auto controls =
        static_cast<std::size_t>(std::count_if(head.begin(), head.end(), [](char c) {
            return IsControlByte(static_cast<unsigned char>(c));
        }));
    if (controls >= 16 && controls * 100 > head.size()) {
        return NotData("it holds control bytes: it is not text");
    }
    const auto lines = static_cast<std::size_t>(std::count(head.begin(), head.end(), '\n'));
    if (lines >= kLinesLookedAt && !HasEmptyLine(head)) {
        return NotData("none of its first " + std::to_string(lines) +
                       " lines is a row of comma-separated numbers");
    }
    return std::nullopt;
}

}  // namespace

std::optional<NotADataFile> RecogniseDataFile(std::string_view head) {
    if (head.empty()) {
        return std::nullopt;  // an empty file is told as such, and repaired
    }
    if (head.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
        head.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
        return Encoding("UTF-32");
    }
    if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF") || LooksLikeUtf16(head)) {
        return Encoding("UTF-16");
    }
    if (std::optional<NotADataFile> layout = OtherLayout(head)) {
        return layout;
    }
    if (head.find_first_not_of('\0') == std::string_view::npos) {
        return NotData("its first " + GroupedThousands(head.size()) +
                       " bytes are all NUL bytes: it is not text");
    }
    if (HasRowOfNumbers(head)) {
        return std::nullopt;
    }
    return NoRows(head);
}

std::string NotADataFileText(std::string_view name, const NotADataFile& why) {
    return std::string(name) + " " + why.described;
}

std::optional<std::string> TitleLineOf(std::string_view head, bool whole) {
    std::string title;
    for (std::size_t i = 0; i < head.size(); ++i) {
        const char c = head[i];
        if (c == '\n' || c == kEndOfText) {
            return title;
        }
        if (c != '\r') {
            title += c;
        }
    }
    if (!whole) {
        return std::nullopt;
    }
    return title;
}

}  // namespace tolvex
