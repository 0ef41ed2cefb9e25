#include "number/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>

#include "check_counts.h"
#include "extended_values.h"

namespace tolvex {
namespace {

using test::Normal;

TEST(ExtendedFromDouble, MovesTheSignificandToTheTop) {
    const struct {
        double value;
        Extended expected;
    } cases[] = {
        {1.0, Normal(kIntegerBit, 0)},
        {-2.5, Normal(0xA000000000000000ULL, 1, true)},
        {0.1, Normal(0xCCCCCCCCCCCCD000ULL, -4)},
        {DBL_MAX, Normal(0xFFFFFFFFFFFFF800ULL, 1023)},
        {DBL_MIN, Normal(kIntegerBit, -1022)},
        // A subnormal double is a normal extended value.
        {DBL_TRUE_MIN, Normal(kIntegerBit, -1074)},
        {3 * DBL_TRUE_MIN, Normal(0xC000000000000000ULL, -1073)},
        {DBL_MIN - DBL_TRUE_MIN, Normal(0xFFFFFFFFFFFFF000ULL, -1023)},
        {0.0, Extended{}},
        {-0.0, Extended{0, 0, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtendedFromDouble(c.value), c.expected) << test::HexOf(c.value);
    }
}

struct StoringCase {
    Extended value;
    double stored;  // ignored when it does not fit
    bool fits;
};

TEST(RoundToDouble, RoundsOnceMoreToNearestWithTiesToEven) {
    const double tiny = DBL_TRUE_MIN;
    const StoringCase cases[] = {
        // The 11 bits below a double's lowest decide: below, at and above the half.
        {Normal(kIntegerBit | 0x3FF, 0), 1.0, true},
        {Normal(kIntegerBit | 0x400, 0), 1.0, true},  // a tie, the even side
        {Normal(kIntegerBit | 0x401, 0), 1.0 + DBL_EPSILON, true},
        {Normal(kIntegerBit | 0xC00, 0), 1.0 + 2 * DBL_EPSILON, true},  // a tie, odd: up
        // Rounding up carries into the next binade.
        {Normal(~0ULL, 0, true), -2.0, true},
        // The largest double, half a unit above it (a tie that rounds to 2^1024), and beyond.
        {Normal(0xFFFFFFFFFFFFFBFFULL, 1023), DBL_MAX, true},
        {Normal(0xFFFFFFFFFFFFFC00ULL, 1023), 0, false},
        {Normal(kIntegerBit, 1024), 0, false},
        {test::kLargestExtended, 0, false},
        // Subnormal doubles: fewer bits are kept, down to none.
        {Normal(0xC000000000000000ULL, -1074), 2 * tiny, true},  // 1.5 units: a tie, up
        {Normal(0xA000000000000000ULL, -1073), 2 * tiny, true},  // 2.5 units: a tie, down
        {Normal(~0ULL, -1023), DBL_MIN, true},                   // into the normal doubles
        {Normal(kIntegerBit, -1075), 0.0, true},                 // half the smallest: to 0
        {Normal(kIntegerBit | 1, -1075), tiny, true},
        {Normal(~0ULL, -1076, true), -0.0, true},
        // Every extended subnormal lies far below the smallest double.
        {test::kSmallestNormal, 0.0, true},
        {test::Negated(test::kSmallestSubnormal), -0.0, true},
        {Extended{0, 0, true}, -0.0, true},
    };
    for (const auto& c : cases) {
        double stored = 12345;
        ASSERT_EQ(RoundToDouble(c.value, stored), c.fits) << Describe(c.value);
        if (c.fits) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(stored), std::bit_cast<std::uint64_t>(c.stored))
                << Describe(c.value) << " gives " << test::HexOf(stored);
        }
    }
}

TEST(RoundToDouble, GivesBackEveryDouble) {
    std::mt19937_64 random(5);
    for (int i = Checks(1'000'000); i > 0; --i) {
        const std::uint64_t bits = (random() & ~(0x7FFULL << 52)) | ((random() % 0x7FF) << 52);
        const double value = std::bit_cast<double>(bits);
        double stored = 0;
        ASSERT_TRUE(RoundToDouble(ExtendedFromDouble(value), stored)) << test::HexOf(value);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(stored), bits) << test::HexOf(value);
    }
}

}  // namespace
}  // namespace tolvex
