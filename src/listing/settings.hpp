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

// The source is taken in reads of at most this many bytes, each ending
// early at a line feed (and in UTF-8 before a character that would not fit
// whole); every read is one printed line.
constexpr std::size_t max_read = 159;

// How the bytes of the source and of the title are read, as the locale
// says at start: every byte a character of one column, or UTF-8 characters
// that take their display width (see utf8.hpp).
enum class Charset { bytes, utf8 };

struct Settings {
    std::int16_t tab_width = 4;   // columns between tab stops; 0 prints tabs as they are
    std::int16_t max_lines = 55;  // source lines printed on a page
    Charset charset = Charset::bytes;
};

// The text at the head of every page: NAME.EXT in capitals.
struct ListingTitle {
    static constexpr std::size_t capacity = 29;
    std::array<char, capacity> bytes{};
    std::size_t length = 0;

    std::string_view text() const { return {bytes.data(), length}; }
};

}  // namespace srclist
