/*
 * Checks the functions that cut one token or number off the front of a line. Each takes a
 * string_view by reference, returns what it read and moves the view past it, so a table row pairs
 * the line with the result and with the text that must be left. Integers are also fed piecewise to
 * IntegerCutter, which must agree with CutInteger.
 */
#include "engine/strops.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/errors.h"
#include "extended_values.h"

namespace tolvex {
namespace {

struct TokenCase {
    std::string before;
    std::string result;
    std::string after;
};

// Leading commas are passed over, then blanks, so ",,  abc" reaches "abc". In " , x" the comma
// follows a blank, and so stops an empty token.
TEST(CutToken, TakesTheNextTokenAndLeavesItsStopper) {
    const TokenCase cases[] = {
        {",,  abc, def", "abc", ", def"},
        {" , x", "", ", x"},
        {"", "", ""},
        {"abc", "abc", ""},
        {"\t\x01T, F", "T", ", F"},
        {",,,", "", ""},
        {"a\x80\xff b", "a\x80\xff", " b"},
        {"  ", "", ""},
    };
    for (const auto& c : cases) {
        std::string_view line = c.before;
        EXPECT_EQ(CutToken(line), c.result) << "line: " << c.before;
        EXPECT_EQ(line, c.after) << "line: " << c.before;
    }
}

struct IntegerCase {
    std::string before;
    std::int32_t result;
    std::string after;
};

// A minus is passed over without negating. A number above 2147483647 gives 0 but its digits are
// still consumed, while leading zeros do not count towards overflow.
TEST(CutInteger, ReadsTheNextRunOfDigits) {
    const IntegerCase cases[] = {
        {"  12, 3", 12, ", 3"},
        {"-5; 7", 5, "; 7"},
        {"; 7", 0, "; 7"},
        {"A12", 0, "A12"},
        {"99999999999, 1", 0, ", 1"},
        {"2147483647x", 2147483647, "x"},
        {"2147483648x", 0, "x"},
        {"0000000000000000000000042", 42, ""},
        {"", 0, ""},
        {"  ", 0, ""},
        {"7, 12.5, 3", 7, ", 12.5, 3"},
        {"\x80"
         "5",
         0,
         "\x80"
         "5"},
        {"Total, 5", 0, "Total, 5"},
    };
    for (const auto& c : cases) {
        std::string_view line = c.before;
        EXPECT_EQ(CutInteger(line), c.result) << "line: " << c.before;
        EXPECT_EQ(line, c.after) << "line: " << c.before;
        // The same value from the line in pieces of every size, as a long line comes.
        for (std::size_t piece = 1; piece <= c.before.size() + 1; ++piece) {
            // The cutter carries digits from one piece to the next: "  12, 3" in threes comes as "
            // 1" and "2, ", and must still give 12.
            IntegerCutter cutter;
            for (std::size_t at = 0; at < c.before.size(); at += piece) {
                if (!cutter.Take(std::string_view(c.before).substr(at, piece))) {
                    break;
                }
            }
            EXPECT_EQ(cutter.Value(), c.result) << "line: " << c.before << ", pieces of " << piece;
        }
    }
}

struct RealCase {
    std::string before;
    double result;  // each exactly a double
    std::string after;
};

// A malformed run such as "1-2" is consumed whole and gives 0. A leading point counts only after a
// sign: "-.5" is -0.5, but ", .5" gives 5.
TEST(CutReal, ReadsTheNextSignedDecimalNumber) {
    const RealCase cases[] = {
        {"x -1.5e3", -1.5, "e3"}, {"e3", 3.0, ""},
        {"1-2, 3", 0.0, ", 3"},   {"1.2.3", 0.0, ""},
        {"007", 7.0, ""},         {"-", 0.0, ""},
        {", .5", 5.0, ""},        {"-.5", -0.5, ""},
        {"abc", 0.0, ""},         {"5.", 5.0, ""},
        {"--5", 0.0, ""},         {"-.", 0.0, ""},
        {"+2.5", 2.5, ""},        {"12.5, 1.0", 12.5, ", 1.0"},
        {"1e+5", 1.0, "e+5"},     {"", 0.0, ""},
        {"3,5", 3.0, ",5"},
    };
    for (const auto& c : cases) {
        std::string_view line = c.before;
        EXPECT_EQ(CutReal(line), ExtendedFromDouble(c.result)) << "line: " << c.before;
        EXPECT_EQ(line, c.after) << "line: " << c.before;
    }
}

TEST(CutReal, ReadsAnExponentAsANumberOfItsOwn) {
    // The first call leaves "e3, 2"; the second passes over the e and reads 3.
    std::string_view line = "1.5e3, 2";
    EXPECT_EQ(CutReal(line), ExtendedFromDouble(1.5));
    EXPECT_EQ(CutReal(line), ExtendedFromDouble(3.0));
    EXPECT_EQ(CutReal(line), ExtendedFromDouble(2.0));
    EXPECT_EQ(line, "");
}

TEST(CutReal, OverflowsOnlyBeyondTheExtendedRange) {
    std::string text = "x 9" + std::string(5000, '9') + ", 1";
    std::string_view view = text;
    EXPECT_THROW(CutReal(view), FloatingPointOverflow);
    // These 4001 nines are far past a double's limit near 1.8e308, so the value cannot go through
    // a double.
    text = "x 9" + std::string(4000, '9') + ", 1";
    // Assigning to text may move its storage, so the view has to be taken again.
    view = text;
    EXPECT_NO_THROW(CutReal(view));
    EXPECT_EQ(view, ", 1");
}

}  // namespace
}  // namespace tolvex
