// Building the tab stops and searching them.
#include "tabs.hpp"

#include <algorithm>

#include "settings.hpp"

namespace srclist {

// Turns a tab width into stops, then into tables of spaces per column and of tab runs per column.
// build_tab_runs reads the first table through tab_spaces, so it needs the finished result of
// build_tab_stops.
std::int16_t search_tab_stops(const TabStops& stops, std::int16_t column) {
    for (std::size_t i = stops.tab_stops.size() - 1; i-- > 0;) {
        if (stops.tab_stops[i] <= column) return wrap16(stops.tab_stops[i + 1] - column);
    }
    return 0;
}

TabStops build_tab_stops(std::int16_t tab_width) {
    TabStops stops;
    std::int16_t column = 1;
    for (std::int16_t& stop : stops.tab_stops) {
        stop = column;
        column = wrap16(column + tab_width);
    }
    // Searches directly, since tab_spaces would read the entries still being filled. At width 8,
    // column 3 gives 9 - 3 = 6.
    for (int c = 0; c < TabStops::cached_columns; ++c)
        stops.spaces_at[static_cast<std::size_t>(c)] = search_tab_stops(stops, wrap16(c));
    return stops;
}

TabRuns build_tab_runs(const TabStops& stops) {
    TabRuns runs;
    for (int c = 0; c < TabRuns::columns; ++c) {
        auto& steps = runs.steps[static_cast<std::size_t>(c)];
        TabRunStep step;
        std::int16_t column = wrap16(c);
        for (std::size_t n = 0; n < TabRuns::longest; ++n) {
            const int spaces = std::max<int>(tab_spaces(stops, column), 0);
            // Once a tab doesn't fit, step.tabs stays below n and later entries repeat the step:
            // at width 40 from column 1, a second tab would make 80 spaces, so all keep 1 tab and
            // 40.
            if (step.tabs == n && step.spaces + spaces <= TabRuns::most_spaces) {
                step.tabs = static_cast<std::uint8_t>(n + 1);
                step.spaces = static_cast<std::uint8_t>(step.spaces + spaces);
                column = wrap16(column + spaces);
            }
            steps[n] = step;
        }
    }
    return runs;
}

}  // namespace srclist
