#include "engine/zero_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/data_row_repair.h"
#include "number/reading.h"
#include "reference_repair.h"

namespace tolvex {
namespace {

TEST(AppendZeroRow, KeepsOnlyTheNumber) {
    const std::string zeros =
        ", 0.0, 0.0, 0.0000, 0.0000, 0.0000, 0.0000, 0.000, 0.000, 0000000000.000, "
        "0000000000.000,  0.0,  0.0, 0.0000, 0.0000, 0.0000, 0.0000, 0.000, 0.000, "
        "0000000000.000, 0000000000.000,   00.0,   00.0";
    for (const auto& [number, text] : {std::pair{7, "7"}, {0, "0"}, {2147483647, "2147483647"}}) {
        std::string row = "before: ";
        AppendZeroRow(row, number);
        EXPECT_EQ(row, "before: " + std::string(text) + zeros);
    }
}

std::string ZeroDataRow(const Extended& lead) {
    char buffer[kRepairedRowRoom];
    return std::string(buffer, PrintZeroDataRow(buffer, CarriedLead(lead)));
}

TEST(PrintZeroDataRow, CarriesLeadAndZeroesTheRest) {
    const std::string zeros =
        ", 0.000, 0.0000, 0.0000, 0.0, 0.000, 0.0000, 0.0000, 0.0, 0.00, 0.00, F, F";
    EXPECT_EQ(ZeroDataRow(Extended{}), " 0.0000" + zeros);
    EXPECT_EQ(ZeroDataRow(ConvertRealExact("12.5")), "12.5000" + zeros);
    EXPECT_EQ(ZeroDataRow(ConvertRealExact("-12.34565")), "-12.3457" + zeros);
}

TEST(PrintZeroDataRow, IsTheRepairOfTheTextThatStandsForAnEmptyDataSection) {
    // The text an empty data section stands for, made with Lead 0, has the wrong shape, so its
    // repair is the zero row, which a run therefore writes without making it.
    const std::string filler = "0.000, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0";
    EXPECT_FALSE(HasDataRowShape(filler));
    Extended lead;
    EXPECT_EQ(RepairDataRow(filler, lead), ZeroDataRow(Extended{}));
    EXPECT_EQ(lead, Extended{});
}

}  // namespace
}  // namespace tolvex
