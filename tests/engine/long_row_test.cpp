// A long data row's stand-in against the row itself: the same shape, and the same repair (the
// same text and the same Lead carried on), or the same overflow.

#include "engine/long_row.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "engine/data_row_repair.h"
#include "engine/errors.h"
#include "reference_repair.h"

namespace tolvex {
namespace {

// The repaired row followed by the Lead it carries on, or "overflow".
struct Repair {
    std::string text;
    Extended lead;
    bool operator==(const Repair&) const = default;
};

Repair RepairOf(std::string_view row) {
    Repair repair;
    repair.lead = Extended{0x8000000000000000ULL, 16383 + 3, true};  // -8, carried in
    try {
        repair.text = RepairDataRow(row, repair.lead);
    } catch (const FloatingPointOverflow&) {
        repair.text = "overflow";
    }
    return repair;
}

// The stand-in of `row` taken in pieces of `piece` bytes; empty for a row of the wrong shape.
std::string StandInOf(LongRow& longRow, std::string_view row, std::size_t piece) {
    longRow.Clear();
    for (std::size_t at = 0; at < row.size() && longRow.NeedsMore(); at += piece) {
        longRow.Take(row.substr(at, piece));
    }
    EXPECT_EQ(longRow.HasShape(), HasDataRowShape(row)) << row.substr(0, 200);
    return longRow.HasShape() ? std::string(longRow.StandIn()) : std::string();
}

void ExpectSameRepair(LongRow& longRow, const std::string& row, std::size_t piece,
                      const std::string& name) {
    const std::string standIn = StandInOf(longRow, row, piece);
    if (!HasDataRowShape(row)) {
        return;
    }
    EXPECT_LT(standIn.size(), 200'000u) << name;
    EXPECT_TRUE(RepairOf(row) == RepairOf(standIn))
        << name << ": " << RepairOf(row).text << "\n  stand-in: " << RepairOf(standIn).text;
}

std::string Zeros(std::size_t n) {
    return std::string(n, '0');
}

// 2^60 + 2^7 + 2^-4: exactly halfway between two neighbouring extended values, 2^60 + 2^7
// (whose significand is even, so that a tie goes to it) and 2^60 + 2^7 + 2^-3. The first is
// itself halfway between two doubles and goes to 2^60, the second to 2^60 + 2^8: whether any
// digit after it is not 0 shows in every field, however far away that digit is.
const std::string kTie = "1152921504606847104.0625";

TEST(LongRow, StandsInForLongNumbersByTheirValue) {
    const std::string row = "0000001.000, 1.0, ";
    const std::string rest = ", 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, T, F";
    const struct {
        std::string name;
        std::string number;
    } cases[] = {
        {"a tie to even", kTie + Zeros(30'000)},
        {"a tie broken far away", kTie + Zeros(30'000) + "1"},
        // kTie has 23 significant digits: the 1 is the last digit that matters, or the first
        // that does not.
        {"a tie broken at the last digit that matters", kTie + Zeros(11'520 - 24) + "1"},
        {"a tie broken just after it", kTie + Zeros(11'520 - 23) + "1"},
        {"leading zeros", Zeros(40'000) + kTie + "1"},
        {"a negative number", "-" + Zeros(100) + kTie + Zeros(20'000) + "3"},
        {"thousands of digits before the point", "1" + Zeros(300)},
        {"a number beyond every range", "9" + Zeros(100'000)},
        {"a number that vanishes", "0." + Zeros(60'000) + "5"},
        {"minus a number that vanishes", "-0." + Zeros(60'000) + "5"},
        {"the smallest subnormals", "0." + Zeros(4'950) + "3" + Zeros(9'000) + "7"},
        {"only zeros", "-" + Zeros(1'000) + "." + Zeros(1'000)},
        {"a second point", Zeros(100) + "1.5.5"},
        {"an inner minus", "1" + Zeros(100) + "-1"},
        {"a long fraction", "0." + std::string(70'000, '9')},
        {"a long integer without a point", std::string(30, '7')},
    };
    LongRow longRow;
    for (const auto& c : cases) {
        // The number as Lead, as a double field, and as a number read only to be passed over.
        const std::string rows[] = {
            c.number + ", 1.0, 2.0" + rest,
            row + c.number + rest,
            row + "2.0, 3.0, " + c.number + ", 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, T, F",
        };
        for (const std::string& r : rows) {
            ExpectSameRepair(longRow, r, 4096, c.name);
            ExpectSameRepair(longRow, r, 7, c.name);
        }
    }
}

TEST(LongRow, StandsInForLongSeparatorsFlagsAndShapes) {
    const std::string blanks(100'000, ' ');
    const std::string nuls(100'000, '\0');
    const struct {
        std::string name;
        std::string row;
    } cases[] = {
        {"long separators", "0000001.000," + blanks + "2.5;;" + nuls + "3.5, 4, 5, 6, 7, 8, 9, 10"},
        {"a first point far away", blanks + "x.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, T, T"},
        {"no point at all", std::string(100'000, '1') + ", 2"},
        {"a point too early", "12.5" + blanks + "0000001.000, 1"},
        {"long flags",
         "0000001.000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, " + std::string(70'000, 'T') + ", T"},
        {"flags after runs of commas and blanks", "0000001.000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10" +
                                                      std::string(70'000, ',') + blanks + "T" +
                                                      blanks + "," + nuls + "T" + blanks},
        {"an empty first flag", "0000001.000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 ," + blanks + "T"},
        {"no X1", "0000001.000, 1, 2, 3, 4, 5, 6, 7, 8" + blanks},
        {"no X2", "0000001.000, 1, 2, 3, 4, 5, 6, 7, 8, 9" + blanks + "T, T"},
        {"the row ends inside a number", "0000001.000, 1, 2, " + std::string(80'000, '3')},
        {"a long tail after the flags",
         "0000001.000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, T, F, " + std::string(90'000, '5')},
    };
    LongRow longRow;
    for (const auto& c : cases) {
        ExpectSameRepair(longRow, c.row, 4096, c.name);
        ExpectSameRepair(longRow, c.row, 1, c.name);
    }
}

TEST(LongRow, StandsInForEveryRowWhenNoNumberIsKeptAsItIs) {
    // Short rows reduced the way long ones are (no number kept as it stands), from the bytes
    // that matter to the repair, in pieces of several sizes.
    std::mt19937 random(1414);
    const std::string alphabet = std::string("0000123456789..--,, \t\0;TTF", 27);
    LongRow longRow(0);
    for (int n = 0; n < 100'000; ++n) {
        std::string row;
        const std::size_t length = 1 + random() % 120;
        while (row.size() < length) {
            const char c = alphabet[random() % alphabet.size()];
            row.append(random() % 16 == 0 ? 30 : 1, c);
        }
        ExpectSameRepair(longRow, row, 1 + random() % 9, "random row " + row);
    }
}

}  // namespace
}  // namespace tolvex
