// Tab stops: 16 columns spaced tab_width apart, and the spaces that take a
// tab's place on the printed line.
// (Its figure is of 2026-12, when the choice was made; today's are in
// bench/README.md.)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace srclist {

struct TabStops {
    std::array<std::int16_t, 16> tab_stops{};  // 1 + i * tab_width, wrapped
};

TabStops build_tab_stops(std::int16_t tab_width);

// The number of spaces that a tab at `column` writes, 0 to 32,767: up to
// the stop after the last one at or before the column, as a 16-bit count.
// The search starts at the fifteenth stop, so the sixteenth is as far as a
// tab reaches; a count of zero or below writes nothing (0 here) and the tab
// disappears. The one rule for a tab; the table below is made from it.
std::int16_t search_tab_stops(const TabStops& stops, std::int16_t column);

// The spaces that a run of tabs writes, looked up in one step for the
// columns a printed line usually reaches and runs of up to 7 tabs.
struct TabRuns {
    static constexpr int columns = 256;
    static constexpr std::size_t longest = 7;
    // Eight to a row, the first (a run of no tabs) never asked, so that a
    // row is found with a shift: with seven to a row, dense tabs take 13.38
    // instructions a byte in place of 13.19.
    static constexpr std::size_t row = 8;
    static constexpr int most_spaces = 64;
    static constexpr std::uint8_t too_many = 0xFF;  // more than most_spaces: taken a tab at a time

    // spaces[c * row + n]: the spaces of a run of n tabs at column c, the
    // tabs taken one by one.
    std::array<std::uint8_t, columns * row> spaces{};
};

TabRuns build_tab_runs(const TabStops& stops);

}  // namespace srclist
