#include "engine/format.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvex {
namespace {

// The number core's printing is tested with it (tests/number/printing_test.cpp); these are the
// same texts as texts of their own.
TEST(FormatFixed, IsAppendFixedsText) {
    EXPECT_EQ(FormatFixed(ExtendedFromDouble(12.5), 7, 4), "12.5000");
    EXPECT_EQ(FormatFixed(ExtendedFromDouble(-0.04), 4, 1), " 0.0");
    EXPECT_EQ(FormatFixed(ExtendedFromDouble(1.5e20), 7, 4), "1.5E0020");
}

TEST(FormatInteger, IsAppendIntegersText) {
    EXPECT_EQ(FormatInteger(-42, 7, 5), " -00042");
    EXPECT_EQ(FormatInteger(7), "7");
}

}  // namespace
}  // namespace tolvex
