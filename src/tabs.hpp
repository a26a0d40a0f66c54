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

// A run of tabs taken in one step: as many of its first tabs as write at
// most most_spaces spaces together, and those spaces. No tabs when the
// first one alone writes more.
struct TabRunStep {
    std::uint8_t tabs = 0;
    std::uint8_t spaces = 0;
};

struct TabRuns {
    static constexpr int columns = TabStops::cached_columns;
    // The listing takes runs of at most 7 tabs a step; the eighth entry keeps
    // a row at 16 bytes, so that a row is found with a shift.
    static constexpr std::size_t longest = 8;
    static constexpr int most_spaces = 64;
    // steps[c][n - 1]: the step for a run of n tabs at column c.
    std::array<std::array<TabRunStep, longest>, columns> steps{};
};

TabRuns build_tab_runs(const TabStops& stops);

}  // namespace srclist
