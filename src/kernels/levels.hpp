// The ladder of vector code: the levels this build holds, plain C++ first,
// each able to run every kernel of the levels below it; and the table that
// picks each family's kernel for a level, where a family with no kernel of
// its own at a level takes its best one below. The processor is asked once
// which levels it has. Every level lists a source the same, byte for byte.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "kernels/byte_marks.hpp"
#include "kernels/short_lines.hpp"
#include "kernels/text_stream_decode.hpp"
#include "kernels/utf8_runs.hpp"

namespace srclist {

// Which build of the listing's walk runs: the one that calls the kernels
// below through their pointers, or the one built for AVX2 with that
// level's kernels taken into its loop (walk_code.hpp).
enum class WalkCode : std::uint8_t { plain, avx2 };

// The kernels of one listing, chosen once at its start for a level and
// whether tabs are marked: each that runs per byte.
struct Kernels {
    DecodeCode decode;           // finding and dropping carriage returns, cutting at a Ctrl-Z
    MarkKernel mark;             // the marks of reads
    MarkKernel mark_and_high;    // in UTF-8, with the bytes above 0x7F, for the walk of ASCII
    ListShortLines short_lines;  // a stretch of short lines
    CountRun count_run;          // in UTF-8, the columns of a run before a tab by its lead bytes
    WalkCode walk;               // the listing's walk
};

// A level of vector code this processor has: plain C++ (the default), or
// one that levels_present() or level_named() gave.
class SimdLevel {
public:
    constexpr SimdLevel() = default;

    // As SRCLIST_SIMD names it: "plain", "sse2", "ssse3", "avx2", "neon".
    std::string_view name() const;
    friend constexpr auto operator<=>(SimdLevel, SimdLevel) = default;

private:
    friend std::span<const SimdLevel> levels_present();
    friend Kernels kernels_at(SimdLevel level, bool mark_tabs);
    constexpr explicit SimdLevel(std::uint8_t rung) : rung_(rung) {}
    std::uint8_t rung_ = 0;  // on the ladder
};

// The levels of this build that the processor has, lowest first.
std::span<const SimdLevel> levels_present();

// The highest of them.
SimdLevel best_level();

// The level that `name` names, or the processor's best below it where it
// lacks that one; the best for any other name, or none (SRCLIST_SIMD is for
// tests and bug reports, and says nothing when it is not understood).
SimdLevel level_named(std::string_view name);

// The kernels of `level`, for a listing that marks tabs or not.
Kernels kernels_at(SimdLevel level, bool mark_tabs);

}  // namespace srclist
