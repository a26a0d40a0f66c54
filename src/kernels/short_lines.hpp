// Short lines in bulk: a stretch of up to two words of 64 bytes whose lines
// are plain (no tab, no NUL) is listed in one step, every line feed turned
// into CR LF by a vector shuffle, instead of a read at a time. On text of
// lines a few bytes long this step is most of the listing's work.
#pragma once

#include <cstddef>
#include <cstdint>


namespace srclist {

// The bytes of one word of marks, and the words a stretch looks at, at most:
// at fixed places from its start, so that the second's marks wait on
// nothing from the first. With one word, a page of tiny lines (55 lines of
// 1.5 bytes) took two stretches, the second waiting on the end of the first;
// with two, it takes one (tiny lines 0.86 of the CPU at the AVX-512 level,
// 0.91 at AVX2; 2027-01-04).
constexpr std::size_t short_lines_stretch = 64;
constexpr std::uint32_t short_lines_windows = 2;

// The most a step stores past the end of what it writes: its last store
// of 16 bytes for 8.
constexpr std::size_t short_lines_overshoot = 16;

struct ShortLines {
    std::uint32_t read;   // bytes taken, each line with its line feed
    std::uint32_t lines;  // lines taken; the output grew by read + lines
};

// Takes the whole lines of the 128 bytes at `text` (two words of 64) that
// come before its first NUL (and first tab, when tabs are expanded), and
// before the first word that holds no line feed, at most `most_lines` of
// them, and stores them at `out` with each line feed as CR LF. May store
// past the end of what it writes, inside the room of 2 * 128 bytes and
// short_lines_overshoot more that `out` has. A stretch that begins with
// such a byte, or whose first word holds no line feed before it, takes
// nothing. The 128 bytes lie in the region, so every line taken ends in it.
using ListShortLines = ShortLines (*)(const char* text, char* out, std::uint32_t most_lines);

// One level's kernels of short lines, by whether tabs are expanded.
struct ShortLinesSet {
    ListShortLines by_tabs[2];
};

}  // namespace srclist
