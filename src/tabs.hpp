// Tab stops: 16 columns spaced tab_width apart, and the spaces that take a
// tab's place on the printed line.
#pragma once

#include <array>
#include <cstdint>

namespace srclist {

struct TabStops {
    std::array<std::int16_t, 16> tab_stops{};  // 1 + i * tab_width, wrapped

    // spaces_at[c] is tab_spaces() for a tab at column c, for the columns a
    // printed line usually reaches; the rest are searched.
    static constexpr int cached_columns = 256;
    std::array<std::int16_t, cached_columns> spaces_at{};
};

TabStops build_tab_stops(std::int16_t tab_width);

// The number of spaces that a tab at `column` writes: up to the stop after
// the last one at or before the column. The search starts at the fifteenth
// stop, so the sixteenth is as far as a tab reaches; zero or below writes
// nothing and the tab disappears.
std::int16_t search_tab_stops(const TabStops& stops, std::int16_t column);

inline std::int16_t tab_spaces(const TabStops& stops, std::int16_t column) {
    if (column >= 0 && column < TabStops::cached_columns)
        return stops.spaces_at[static_cast<std::size_t>(column)];
    return search_tab_stops(stops, column);
}

}  // namespace srclist
