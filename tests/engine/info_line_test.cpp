// The info line rewritten as it streams through, against the rule applied to the whole line.

#include "engine/info_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "engine/held_text.h"
#include "engine/strops.h"
#include "reference_repair.h"

namespace tolvex {
namespace {

// The rule on the whole line, as it stood before lines were streamed: the reference.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view CutInfoField(std::string_view& rest) {
    rest = TrimBlanks(rest);
    std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
        return {};
    }
    std::string_view field = rest.substr(0, comma);
    rest.remove_prefix(comma + 1);
    return field;
}

std::string WholeLineRule(std::string_view line) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out += CutToken(line);
        out += i < 3 ? " " : ", ";
    }
    if (!line.empty()) {
        line.remove_prefix(1);
    }
    for (int field = 1; field <= 11; ++field) {
        std::string_view text = CutInfoField(line);
        out += field == 6 ? "0" : field == 11 ? "0.00" : text;
        out += ", ";
    }
    out += TrimBlanks(line);
    return out;
}

std::string InPieces(std::string_view line, std::size_t piece) {
    std::string out;
    StringSink sink(out);
    InfoLineRewriter rewriter(sink);
    for (std::size_t at = 0; at < line.size(); at += piece) {
        rewriter.Take(line.substr(at, piece));
    }
    rewriter.Finish();
    return out;
}

TEST(InfoLineRewriter, RewritesAsTheRuleOnTheWholeLineInPiecesOfAnySize) {
    // Lines of the bytes that matter to the rule (commas, blanks of several kinds, text), of
    // every length up to 60, with runs long enough to be held as runs.
    std::mt19937 random(14);
    const std::string alphabet = std::string(",, \t\0ab1", 8);
    for (int n = 0; n < 20'000; ++n) {
        std::string line;
        const std::size_t length = random() % 61;
        while (line.size() < length) {
            const char c = alphabet[random() % alphabet.size()];
            line.append(random() % 8 == 0 ? 40 : 1, c);
        }
        const std::string expected = WholeLineRule(line);
        EXPECT_EQ(RewriteInfoLine(line), expected);
        EXPECT_EQ(InPieces(line, 1 + random() % 7), expected) << "line: " << line;
    }
}

TEST(InfoLineRewriter, HoldsAFieldWithoutACommaUntilTheLineEnds) {
    // A field that no comma ends goes after the eleven fields; one that a comma ends stays.
    const std::string nuls(100'000, '\0');
    const struct {
        std::string line;
        std::string rewritten;
    } cases[] = {
        {"a b c d, x" + nuls, "a b c d, , , , , , 0, , , , , 0.00, x"},
        {"a b c d, x" + nuls + "y,", "a b c d, x" + nuls + "y, , , , , 0, , , , , 0.00, "},
        {"a b c d, 1, 2, 3, 4, 5, " + nuls + "6z, 7", "a b c d, 1, 2, 3, 4, 5, 0, , , , , 0.00, 7"},
        {"a b c d, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, r" + nuls + "s" + nuls,
         "a b c d, 1, 2, 3, 4, 5, 0, 7, 8, 9, 10, 0.00, r" + nuls + "s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WholeLineRule(c.line), c.rewritten);
        for (std::size_t piece : {std::size_t{1}, std::size_t{4096}, c.line.size()}) {
            EXPECT_TRUE(InPieces(c.line, piece) == c.rewritten) << "pieces of " << piece;
        }
    }
}

TEST(HeldText, KeepsRunsAndTextInOrderAndDropsTrailingBlanks) {
    const std::string pieces[] = {"ab",  std::string(100, ' '), "c",    std::string(50, '\0'),
                                  " \t", std::string(40, 'x'),  " \n\0"};
    std::string all;
    HeldText held;
    for (const std::string& piece : pieces) {
        held.Append(piece);
        all += piece;
    }
    std::string out;
    StringSink sink(out);
    HeldText copy = held;
    copy.WriteTo(sink);
    EXPECT_EQ(out, all);
    out.clear();
    held.DropTrailingBlanks();
    held.WriteTo(sink);
    EXPECT_EQ(out, all.substr(0, all.find_last_not_of(std::string(" \t\n\0", 4)) + 1));
    EXPECT_TRUE(held.Empty());
}

}  // namespace
}  // namespace tolvex
