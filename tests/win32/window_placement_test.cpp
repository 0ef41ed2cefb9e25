// Where a saved window goes again: only where its title bar can be reached.

#include "window_placement.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tolvex::win32 {
namespace {

// Runs RestoredPlace over a table of saved rectangles against the work areas of two monitors side
// by side. The expected answer is the saved rectangle, one moved or cut to fit the work area's
// height, or nullopt where the place is refused. RECT has no equality of its own, so this operator
// supplies it for the comparison.
bool operator==(const RECT& a, const RECT& b) {
    return ::EqualRect(&a, &b) != 0;
}

TEST(RestoredPlace, IsTheSavedPlaceOnlyWhereItsTitleBarLiesOnAMonitor) {
    // A primary monitor with a task bar at its foot, and a larger one to its right.
    const std::vector<RECT> areas = {RECT{0, 0, 1024, 738}, RECT{1024, 0, 2944, 1040}};
    // The title bar is the top 30 pixels of the saved rectangle: saved at top 720 it would reach
    // 750, past the work area's foot at 738, so that place is refused.
    constexpr LONG kTitle = 30;
    // A saved bottom of 800 is 62 past 738, so top 600 becomes 538 and the height stays 200.
    const struct {
        const char* name;
        RECT saved;
        std::optional<RECT> place;
    } cases[] = {
        {"on the primary monitor", {100, 120, 700, 320}, RECT{100, 120, 700, 320}},
        {"on the second monitor", {1500, 500, 2100, 700}, RECT{1500, 500, 2100, 700}},
        {"straddling the screen", {-30000, 100, 30000, 300}, std::nullopt},
        {"where a monitor was", {4000, 100, 4600, 300}, std::nullopt},
        {"its title bar above the screen", {100, -10, 700, 290}, std::nullopt},
        {"its title bar below the work area", {100, 720, 700, 1000}, std::nullopt},
        {"its title bar across two monitors", {800, 100, 1400, 300}, std::nullopt},
        {"its foot below the work area: moved up", {100, 600, 700, 800}, RECT{100, 538, 700, 738}},
        {"taller than the work area: cut to it", {100, 50, 700, 5000}, RECT{100, 0, 700, 738}},
        {"wider than its monitor", {1100, 50, 9000, 300}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RECT> place = RestoredPlace(c.saved, kTitle, areas);
        // Stops here on a mismatch, so that c.place holds a value whenever place does.
        ASSERT_EQ(place.has_value(), c.place.has_value());
        if (place) {
            EXPECT_TRUE(*place == *c.place)
                << place->left << "," << place->top << "," << place->right << "," << place->bottom;
        }
    }
}

}  // namespace
}  // namespace tolvex::win32
