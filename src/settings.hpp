// Settings and types shared by every part of srclist: the two listing
// settings, the page title, and the 16-bit arithmetic they all use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace srclist {

// Settings, counters, columns and tab stops are signed 16-bit values whose
// arithmetic wraps modulo 65,536. C++20 defines narrowing to a signed type as
// modular, so wrapping goes through this conversion on purpose and never
// through signed overflow.
constexpr std::int16_t wrap16(int value) { return static_cast<std::int16_t>(value); }

// The source is taken in reads of at most this many characters, each
// ending early at a line feed; every read is one printed line.
constexpr std::size_t max_read = 159;

struct Settings {
    std::int16_t tab_width = 4;   // columns between tab stops; 0 prints tabs as they are
    std::int16_t max_lines = 55;  // source lines printed on a page
};

// The text at the head of every page: NAME.EXT in capitals.
struct ListingTitle {
    static constexpr std::size_t capacity = 29;
    std::array<char, capacity> bytes{};
    std::size_t length = 0;

    std::string_view text() const { return {bytes.data(), length}; }
};

}  // namespace srclist
