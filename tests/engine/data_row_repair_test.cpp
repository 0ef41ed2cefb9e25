#include "engine/data_row_repair.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/errors.h"
#include "extended_values.h"
#include "reference_repair.h"

namespace tolvex {
namespace {

const std::string kZeroTail =
    ", 0.000, 0.0000, 0.0000, 0.0, 0.000, 0.0000, 0.0000, 0.0, 0.00, 0.00, F, F";

struct RowCase {
    double leadBefore;  // each exactly a double
    std::string row;
    std::string repaired;
    double leadAfter;
};

TEST(HasDataRowShape, IsAPointAtTheEighthByteOrLater) {
    // Every row of up to ten bytes made of a point, a digit, "/" (one above the point) and the
    // point with its top bit set, so that the point falls at every place (or nowhere) before,
    // at and after the eighth byte, among its nearest neighbours.
    const char bytes[] = {'.', '7', '/', '\xAE'};
    for (int length = 0; length <= 10; ++length) {
        int combinations = 1;
        for (int i = 0; i < length; ++i) {
            combinations *= 4;
        }
        for (int n = 0; n < combinations; ++n) {
            std::string row;
            for (int i = 0, rest = n; i < length; ++i, rest /= 4) {
                row += bytes[rest % 4];
            }
            const std::size_t point = row.find('.');
            const bool expected = point != std::string::npos && point >= 7;
            EXPECT_EQ(HasDataRowShape(row), expected) << "row: " << row;
        }
    }
}

TEST(RepairDataRow, RewritesEachRowInFixedWidths) {
    const RowCase cases[] = {
        {99, "0000012.500, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, T, F",
         "12.5000, 5.000, 2.0000, 3.0000, 15.0, 1.000, 6.0000, 7.0000, 7.0, 9.00, 10.00, T, F",
         12.5},
        // The first point at position 3: the wrong shape keeps the last Lead.
        {12.5, "12.5, 1.0, 2.0", "12.5000" + kZeroTail, 12.5},
        {0, "", " 0.0000" + kZeroTail, 0},
        // Nine numbers and nothing after them; 5 times -4 is negative and clamps to 0.
        {3, "0000001.000, 2, 3, -4, 0, 5, 6, 7, 0",
         " 1.0000, 5.000, 3.0000, -4.0000, 0.0, 2.000, 6.0000, 7.0000, 14.0, 0.00, 0.00, F, F",
         1.0},
        // A row without any point fails the shape test.
        {7, "1234567890, 1, 2", " 7.0000" + kZeroTail, 7},
        // The first point exactly at position 8 passes; at position 7 it fails.
        {0, "1234567.5, 1",
         "1234567.5000, 0.000, 0.0000, 0.0000, 0.0, 1.000, 0.0000, 0.0000, "
         "0.0, 0.00, 0.00, F, F",
         1234567.5},
        {4, "123456.5, 1", " 4.0000" + kZeroTail, 4},
        // A good row may set Lead to zero.
        {9, "0000000.000, 1, 1, 1, 1, 1, 1, 1, 1",
         " 0.0000, 1.000, 1.0000, 1.0000, 1.0, 1.000, 1.0000, 1.0000, 1.0, 0.00, 0.00, F, F", 0},
    };
    for (const auto& c : cases) {
        Extended lead = ExtendedFromDouble(c.leadBefore);
        EXPECT_EQ(RepairDataRow(c.row, lead), c.repaired) << "row: " << c.row;
        EXPECT_EQ(lead, ExtendedFromDouble(c.leadAfter)) << "row: " << c.row;
    }
}

TEST(RepairDataRow, ReadsFlagsOnlyAsTheExactTokenT) {
    const std::string head = "0000001.000, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3";
    const std::string body =
        " 1.0000, 1.000, 1.0000, 1.0000, 1.0, 1.000, 1.0000, 1.0000, 1.0, 2.00, 3.00";
    const std::pair<std::string, std::string> cases[] = {
        {", T, T", ", T, T"},
        {", T, F", ", T, F"},
        {", t, T", ", F, T"},
        {", true, TRUE", ", F, F"},
        {", T", ", T, F"},
        {"", ", F, F"},
        {", T, T, extra, 1.5", ", T, T"},
        {",,T", ", T, F"},
        {", TT, T", ", F, T"},
        // Endings one byte away from the usual ", T, F": read token by token all the same.
        {", F, T", ", F, T"},
        {", F, F", ", F, F"},
        {", T, F ", ", T, F"},
        {", T, T\t", ", T, T"},
        {",  T, T", ", T, T"},
        {", T,,T", ", T, T"},
        {", T, FT", ", T, F"},
        {" ,T, T", ", F, T"},
        {", T; T", ", F, T"},
    };
    for (const auto& [flags, expected] : cases) {
        Extended lead;
        EXPECT_EQ(RepairDataRow(head + flags, lead), body + expected) << "flags: " << flags;
    }
}

TEST(RepairDataRow, FlagsWithoutTrailingValuesAreFalse) {
    Extended lead;
    EXPECT_EQ(RepairDataRow("0000002.000, 1, 1, 1, 1, 1, 1, 1, 1, T, F", lead),
              " 2.0000, 1.000, 1.0000, 1.0000, 1.0, 1.000, 1.0000, 1.0000, 1.0, 0.00, 0.00, F, F");
}

TEST(RepairDataRow, EmptyFieldsMoveTheFollowingNumbersForward) {
    Extended lead;
    EXPECT_EQ(RepairDataRow("0000001.000,, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, T, T", lead),
              " 1.0000, 6.000, 3.0000, 4.0000, 24.0, 2.000, 7.0000, 8.0000, 16.0, 10.00, 11.00, "
              "T, T");
}

TEST(RepairDataRow, KeepsLeadInExtendedPrecision) {
    Extended lead;
    std::string out = RepairDataRow("0000012.34565, 1, 1, 1, 1, 1, 1, 1, 1", lead);
    EXPECT_EQ(out.substr(0, 7), "12.3457");
    EXPECT_EQ(lead, ConvertRealExact("12.34565"));
}

TEST(RepairDataRow, RoundsStoredValuesToDouble) {
    Extended lead;
    // 12.34565 held as a double lies below the tie and prints 12.3456 with four decimals.
    std::string out = RepairDataRow("0000001.000, 1, 12.34565, 1, 1, 1, 1, 1, 1", lead);
    EXPECT_NE(out.find(", 12.3456, "), std::string::npos) << out;
}

TEST(RepairDataRow, MinusZeroProductPassesTheClampAndPrintsUnsigned) {
    Extended lead;
    // A1 = 0 (number 6) times A3 = -4 is minus zero; B1 = -2 times B3 = 3 is negative.
    std::string out = RepairDataRow("0000001.000, -2, 1, -4, 0, 0, 1, 3, 0", lead);
    EXPECT_EQ(
        out, " 1.0000, 0.000, 1.0000, -4.0000, 0.0, -2.000, 1.0000, 3.0000, 0.0, 0.00, 0.00, F, F");
}

TEST(RepairDataRow, WideValuesWidenTheLine) {
    Extended lead;
    std::string out = RepairDataRow("1234567890.5, 1e30, 2, 3, 4, 5, 6, 7, 8", lead);
    EXPECT_EQ(out.substr(0, 16), "1234567890.5000,");
}

TEST(RepairDataRow, ValuesBeyondADoubleOverflow) {
    const std::string big = "2" + std::string(308, '0');  // 2e308, above the double range
    const std::string cases[] = {
        "0000001.000, " + big + ", 1, 1, 1, 1, 1, 1, 1",
        "0000001.000, 1, 1, " + big + ", 1, 1, 1, 1, 1",
        "0000001.000, 1, 1, 1, 1, 1, 1, 1, 1, " + big + ", 1",
        "0000001.000, 1, 1, 1, 1, 1, 1, 1, 1, 1, -" + big,
        // Products: 1e200 * 1e200 overflows a double.
        "0000001.000, 1, 1, 1" + std::string(200, '0') + ", 1, 1" + std::string(200, '0') +
            ", 1, 1, 1",
    };
    for (const auto& row : cases) {
        Extended lead;
        EXPECT_THROW(RepairDataRow(row, lead), FloatingPointOverflow) << row.substr(0, 60);
    }
}

TEST(RepairDataRow, DroppedNumbersAndLeadMayExceedADouble) {
    const std::string big = "2" + std::string(308, '0');
    Extended lead;
    std::string out = RepairDataRow("0000001.000, 1, 1, 1, " + big + ", 1, 1, 1, " + big, lead);
    EXPECT_EQ(out.substr(0, 8), " 1.0000,");
    out = RepairDataRow(big + ".5, 1, 1, 1, 1, 1, 1, 1, 1", lead);
    EXPECT_EQ(out.substr(0, 8), " 2E0308,");
}

TEST(RepairDataRow, DroppedNumbersOverflowOnlyBeyondTheExtendedRange) {
    // 10^4932 is below the largest extended value (about 1.19 * 10^4932); 10^4933 is not, and
    // ends the run though its field is never printed. A long text of mostly decimals fits.
    const std::string fits = "1" + std::string(4932, '0');
    const std::string beyond = "1" + std::string(4933, '0');
    const std::string longFraction = "0." + std::string(6000, '0') + "1";
    const std::string cases[] = {"0000001.000, 1, 1, 1, ", "0000001.000, 1, 1, 1, 1, 1, 1, 1, "};
    for (const auto& front : cases) {
        Extended lead;
        EXPECT_NO_THROW(RepairDataRow(front + fits + ", 1, 1, 1, 1", lead));
        EXPECT_NO_THROW(RepairDataRow(front + longFraction + ", 1, 1, 1, 1", lead));
        EXPECT_THROW(RepairDataRow(front + beyond + ", 1, 1, 1, 1", lead), FloatingPointOverflow);
        EXPECT_THROW(RepairDataRow(front + "-" + beyond + ".5, 1, 1, 1, 1", lead),
                     FloatingPointOverflow);
    }
}

TEST(RepairDataRow, ADoubleJustBelowItsLimitDoesNotOverflow) {
    Extended lead;
    // 1.7976931348623158e308 lies below the midpoint between the largest double and 2^1024,
    // in extended precision too, so both roundings land on the largest double.
    EXPECT_NO_THROW(RepairDataRow(
        "0000001.000, 179769313486231580" + std::string(291, '0') + ", 1, 1, 1, 1, 1, 1, 1", lead));
}

TEST(PrintRepairedDataRow, CarriesLeadAsDigitsOrValueIntoRowsOfTheWrongShape) {
    // A simple Lead is kept as digits, a long one as its value; either way a row of the wrong
    // shape prints the value, and an overflowing Lead leaves the last one in place.
    const std::string longLead = "0000012.3456500000000000000001";
    const std::string beyond = std::string("1").append(5000, '0') + ".5";
    const struct {
        std::string lead;
        std::string printed;
        Extended value;
    } cases[] = {
        {"0000012.34565", "12.3457", ConvertRealExact("12.34565")},
        {longLead, "12.3457", ConvertRealExact(longLead)},
        {"-000002.5", "-2.5000", ConvertRealExact("-2.5")},
    };
    for (const auto& c : cases) {
        CarriedLead lead(ConvertRealExact("7"));
        char buffer[kRepairedRowRoom];
        PrintRepairedDataRow(buffer, c.lead + ", 1, 1, 1, 1, 1, 1, 1, 1", lead);
        EXPECT_EQ(lead.Value(), c.value) << c.lead;
        char* end = PrintRepairedDataRow(buffer, "short", lead);
        EXPECT_EQ(std::string(buffer, end),
                  std::string(7 - c.printed.size(), ' ') + c.printed + kZeroTail)
            << c.lead;
        EXPECT_THROW(PrintRepairedDataRow(buffer, beyond + ", 1, 1, 1, 1, 1, 1, 1, 1", lead),
                     FloatingPointOverflow);
        EXPECT_EQ(lead.Value(), c.value) << c.lead;
    }
}

// What a row's repair read other than the row stands, found from what it took: nothing for a
// row written as a data row is, and for one that is not, its fields, numbers and flags as the
// repair read them. The repaired text is the same either way.
TEST(PrintShapedDataRowAsWritten, TellsWhatTheRepairReadOtherThanItStands) {
    const std::string good = "0000012.500, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0";
    const struct {
        const char* name;
        std::string row;
        bool asWritten;
        int numbers, flags, flagsNotTF;
        bool quoted;
        std::string notNumber;
    } cases[] = {
        {"a data row", good + ", T, F", true, 0, 0, 0, false, ""},
        {"a long number",
         "0000012.500, " + std::string(30, '1') + ".5" + good.substr(16) + ", F, T", true, 0, 0, 0,
         false, ""},
        {"spaced separators", "0000012.500 ,  1.0" + good.substr(16) + ", T, F", false, 11, 2, 0,
         false, ""},
        {"cut in its fourth number", "0000002.500, 47.675, 3.3010, 4.69", false, 4, 0, 0, false,
         ""},
        {"text before its first number", "#@!%&*  ~~ 17.2", false, 1, 0, 0, false, "#@!%&*  ~~"},
        // The letters are passed over: the numbers after them move forward, and the row ends
        // before its eleventh, so its flags are never read.
        {"a field of letters",
         "0000012.500, 1.0, n/a, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, T, F", false, 10, 0, 0,
         false, "n/a"},
        {"a number that reads as 0", "0000012.500, 1.2.3" + good.substr(16) + ", T, F", false, 11,
         2, 0, false, "1.2.3"},
        {"quoted fields", "\"0000012.500\",\"1.0\"" + good.substr(16) + ", \"T\", \"F\"", false, 11,
         2, 2, true, ""},
        {"flags run together", good + ", TF", false, 11, 1, 1, false, ""},
        {"lower-case flags", good + ", t, f", false, 11, 2, 2, false, ""},
        {"a blank before a flag's comma", good + " , T, F", false, 11, 1, 0, false, ""},
        // Of the separators' bytes only their count is looked at: one as long as ", " reads as
        // it does.
        {"a semicolon for a comma", "0000012.500; 1.0" + good.substr(16) + ", T, F", true, 0, 0, 0,
         false, ""},
    };
    for (const auto& c : cases) {
        CarriedLead lead;
        CarriedLead plainLead;
        char buffer[kRepairedRowRoom];
        char plain[kRepairedRowRoom];
        RowFaults faults;
        const PrintedRow printed = PrintShapedDataRowAsWritten(buffer, c.row, lead, &faults);
        EXPECT_EQ(std::string(buffer, printed.end),
                  std::string(plain, PrintShapedDataRow(plain, c.row, plainLead)))
            << c.name;
        EXPECT_EQ(printed.asWritten, c.asWritten) << c.name;
        if (c.asWritten) {
            continue;
        }
        EXPECT_EQ(faults.numbers, c.numbers) << c.name;
        EXPECT_EQ(faults.flags, c.flags) << c.name;
        EXPECT_EQ(faults.flagsNotTF, c.flagsNotTF) << c.name;
        EXPECT_EQ(faults.quoted, c.quoted) << c.name;
        EXPECT_EQ(std::string(faults.notNumber), c.notNumber) << c.name;
    }
}

}  // namespace
}  // namespace tolvex
