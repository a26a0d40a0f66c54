// Short lines in bulk: a stretch of 64 bytes whose lines are plain (no tab,
// no NUL) is listed in one step, every line feed turned into CR LF by a
// vector shuffle, instead of a read at a time. On text of lines a few bytes
// long this step is most of the listing's work.
#pragma once

#include <cstddef>
#include <cstdint>


namespace srclist {

// The input bytes that one step looks at: one word of marks.
constexpr std::size_t short_lines_stretch = 64;
// The words of marks one stretch looks at, at most.
constexpr std::uint32_t short_lines_windows = 2;

// The most a step stores past the end of what it writes: its last store
// of 16 bytes for 8.
constexpr std::size_t short_lines_overshoot = 16;

struct ShortLines {
    std::uint32_t read;   // bytes taken, each line with its line feed
    std::uint32_t lines;  // lines taken; the output grew by read + lines
};

// Takes the whole lines of the 64 bytes at `text` that come before its
// first NUL (and first tab, when tabs are expanded), at most `most_lines`
// of them, and stores them at `out` with each line feed as CR LF. May
// store up to short_lines_overshoot bytes past the end of what it writes,
// so `out` has room for 2 * 64 bytes and that many more. A stretch that
// begins with such a byte, or holds no line feed before it, takes nothing.
// The 64 bytes lie in the region, so every line taken ends in it.
using ListShortLines = ShortLines (*)(const char* text, char* out, std::uint32_t most_lines);

// One level's kernels of short lines, by whether tabs are expanded.
struct ShortLinesSet {
    ListShortLines by_tabs[2];
};

}  // namespace srclist
