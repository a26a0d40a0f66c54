// Building the tab stops and the table of runs, and searching the stops.
#include "listing/tabs.hpp"

#include <algorithm>

#include "listing/settings.hpp"

namespace srclist {

std::int16_t search_tab_stops(const TabStops& stops, std::int16_t column) {
    for (std::size_t i = stops.tab_stops.size() - 1; i-- > 0;) {
        // With stops 1, 5, 9 and so on, column 6 gives 9 - 6 = 3; column 70 matches 57, and 61 -
        // 70 is raised to 0.
        if (stops.tab_stops[i] <= column) return std::max<std::int16_t>(wrap16(stops.tab_stops[i + 1] - column), 0);
    }
    // Reached when the column lies before every stop searched, as column 0 does at width 4.
    return 0;
}

TabStops build_tab_stops(std::int16_t tab_width) {
    TabStops stops;
    std::int16_t column = 1;
    for (std::int16_t& stop : stops.tab_stops) {
        stop = column;
        // Stops need not ascend: width 20,000 gives 1, 20,001, then -25,535.
        column = wrap16(column + tab_width);
    }
    return stops;
}

TabRuns build_tab_runs(const TabStops& stops) {
    TabRuns runs;
    for (int c = 0; c < TabRuns::columns; ++c) {
        std::int16_t column = wrap16(c);
        int spaces = 0;
        for (std::size_t n = 1; n <= TabRuns::longest; ++n) {
            const int one = search_tab_stops(stops, column);
            column = wrap16(column + one);
            // Held at 65, the sum cannot overflow and, as no tab adds less than 0, longer runs
            // stay too_many.
            spaces = std::min(spaces + one, TabRuns::most_spaces + 1);
            runs.spaces[static_cast<std::size_t>(c) * TabRuns::row + n] =
                spaces <= TabRuns::most_spaces ? static_cast<std::uint8_t>(spaces) : TabRuns::too_many;
        }
    }
    return runs;
}

}  // namespace srclist
