// Tab stops and the spaces a tab turns into.
#include <gtest/gtest.h>

#include <algorithm>

#include "listing/tabs.hpp"

namespace srclist {
namespace {

TEST(TabStops, AreSixteenColumnsWrappedIn16Bits) {
    EXPECT_EQ(build_tab_stops(4).tab_stops[15], 61);
    EXPECT_EQ(build_tab_stops(8).tab_stops[15], 121);
    EXPECT_EQ(build_tab_stops(-3).tab_stops[15], -44);
    EXPECT_EQ(build_tab_stops(3000).tab_stops[10], 30001);
    EXPECT_EQ(build_tab_stops(3000).tab_stops[11], -32535);
    EXPECT_EQ(build_tab_stops(-32768).tab_stops[14], 1);
    EXPECT_EQ(build_tab_stops(-32768).tab_stops[15], -32767);
}

TEST(TabSpaces, ReachesTheNextStopUpToTheSixteenth) {
    const struct {
        std::int16_t width, column, spaces;
    } cases[] = {
        {4, 1, 4},  {4, 2, 3},  {4, 3, 2},  {4, 4, 1},   {4, 5, 4},  // on a stop: a full width
        {4, 60, 1}, {4, 61, 0}, {4, 62, 0}, {4, 200, 0},        // past the sixteenth: nothing (-1, -139)
        {8, 1, 8},  {8, 120, 1}, {8, 121, 0}, {8, 300, 0},
        {1, 1, 1},  {1, 15, 1}, {1, 16, 0},
        {2, 31, 0}, {2, 30, 1},
        {-3, 1, 0}, {-3, 100, 0},              // a negative width: every tab vanishes (-45, -144)
        {3000, 1, 0}, {3000, 2, 0},            // stops that wrapped: the same (-20536, -20537)
        {-32768, 1, 0}, {-32768, 2, 32767},    // the count wraps too (-32768 is none)
        {4, 0, 0}, {4, -5, 0},                 // no stop at or below the column
        {4, 32767, 0}, {8, -32768, 0},         // (-32706)
    };
    for (const auto& c : cases) {
        const TabStops stops = build_tab_stops(c.width);
        EXPECT_EQ(search_tab_stops(stops, c.column), c.spaces) << "width " << c.width << " column " << c.column;
    }
}

// An entry of the run table is what the tabs of the run write one by one,
// or too_many where that is more than one store holds.
TEST(TabRuns, AgreeWithTabsTakenOneByOne) {
    for (const int width : {0, 1, 3, 4, 8, 9, 21, 22, 32, 33, 64, 65, 300, 3000, -1, -32768}) {
        const TabStops stops = build_tab_stops(static_cast<std::int16_t>(width));
        const TabRuns runs = build_tab_runs(stops);
        for (int column = 0; column < TabRuns::columns; ++column) {
            std::int16_t at = static_cast<std::int16_t>(column);
            int spaces = 0;
            for (std::size_t n = 1; n <= TabRuns::longest; ++n) {
                const int next = search_tab_stops(stops, at);
                spaces += next;
                at = static_cast<std::int16_t>(at + next);
                const std::uint8_t entry = runs.spaces[static_cast<std::size_t>(column) * TabRuns::row + n];
                if (spaces <= TabRuns::most_spaces)
                    ASSERT_EQ(entry, spaces) << width << " " << column << " " << n;
                else
                    ASSERT_EQ(entry, TabRuns::too_many) << width << " " << column << " " << n;
            }
        }
    }
    // -T32 at column 1: one tab is 32 spaces, two are 64, three do not fit.
    const TabRuns runs = build_tab_runs(build_tab_stops(32));
    EXPECT_EQ(runs.spaces[1 * TabRuns::row + 1], 32);
    EXPECT_EQ(runs.spaces[1 * TabRuns::row + 2], 64);
    EXPECT_EQ(runs.spaces[1 * TabRuns::row + 3], TabRuns::too_many);
    EXPECT_EQ(build_tab_runs(build_tab_stops(65)).spaces[1 * TabRuns::row + 1], TabRuns::too_many);
}

}  // namespace
}  // namespace srclist
