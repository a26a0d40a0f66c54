// The ladder of vector code: the levels this build holds, plain C++ first,
// each a walk of the listing with the kernels it calls and what the
// processor must have to run them. The processor is asked once which levels
// it has. Every level lists a source the same, byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "listing/walks.hpp"

namespace srclist {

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
    friend ListResult list_at(SimdLevel level, const SourceReader& read, const ListingMemory& memory,
                              const ListingTitle& title, const Settings& settings, TextOutput& printer);
    constexpr explicit SimdLevel(std::uint8_t rung) : rung_(rung) {}
    std::uint8_t rung_ = 0;  // on the ladder
};

// The levels of this build that the processor has, lowest first: a level
// is there when the processor has everything its code is built for, and
// every level below it is there.
std::span<const SimdLevel> levels_present();

// The highest of them.
SimdLevel best_level();

// The level that `name` names, or the processor's best below it where it
// lacks that one; nothing for a name no level of this build has.
std::optional<SimdLevel> level_named(std::string_view name);

// The whole listing at `level` (as list_source in listing.hpp): its walk,
// with its kernels.
ListResult list_at(SimdLevel level, const SourceReader& read, const ListingMemory& memory,
                   const ListingTitle& title, const Settings& settings, TextOutput& printer);

}  // namespace srclist
