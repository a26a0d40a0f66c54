// The ladder: one row a level, its name and the walk it runs with the
// kernels that walk calls, from which comes what the processor must have.
// A new level is one more row here, above those it builds on, and:
//   its feature list, SRCLIST_FEATURES_<LEVEL> with its target and needs
//     (kernels/vector_code.hpp), and any feature new to that list asked of
//     the processor (kernels/processor_features);
//   its kernels, each with those needs, in the family arrays of
//     kernels/kernel_sets.hpp, where the tests find them;
//   for a walk of its own, the walk and its Kernels (kernels/walk_code.hpp)
//     and a unit that builds its list_walk (listing/walk_*.cpp).
#include "listing/levels.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "kernels/kernel_sets.hpp"
#include "kernels/vector_code.hpp"
#include "kernels/walk_code.hpp"

namespace srclist {
namespace {

using ListAtLevel = ListResult (*)(const SourceReader& read, const ListingMemory& memory, const ListingTitle& title,
                                   const Settings& settings, TextOutput& printer);

struct Rung {
    std::string_view name;
    Features (*needs)();  // what its walk and kernels are built for
    ListAtLevel list;     // its walk, with its kernels
};

// A row: the walk is the one whose Kernels these are, so a row holds only
// kernels its walk calls.
template <const auto& kernels>
constexpr Rung rung(std::string_view name) {
    return {name, [] { return kernels.needs(); },
            [](const SourceReader& read, const ListingMemory& memory, const ListingTitle& title, const Settings& settings,
               TextOutput& printer) { return list_walk(read, memory, title, settings, printer, kernels); }};
}

constexpr PlainWalk::Kernels plain{&decode_plain, &marks_plain, &short_lines_plain, &count_run_plain};
#if SRCLIST_X86
constexpr PlainWalk::Kernels sse2{&decode_plain, &marks_sse2, &short_lines_sse2, &count_run_plain};
constexpr PlainWalk::Kernels ssse3{&decode_ssse3, &marks_sse2, &short_lines_ssse3, &count_run_plain};
constexpr Avx2Walk::Kernels avx2{&decode_avx2, &count_run_avx2};
constexpr Avx512Walk::Kernels avx512{&decode_avx512, &short_lines_avx512, &count_run_avx2};
#endif
#if SRCLIST_NEON
constexpr PlainWalk::Kernels neon{&decode_plain, &marks_neon, &short_lines_neon, &count_run_neon};
#endif

constexpr Rung ladder[] = {
    rung<plain>("plain"),
#if SRCLIST_X86
    rung<sse2>("sse2"),
    rung<ssse3>("ssse3"),
    rung<avx2>("avx2"),
    rung<avx512>("avx512"),
#endif
#if SRCLIST_NEON
    rung<neon>("neon"),
#endif
};
constexpr std::size_t rungs = std::size(ladder);
static_assert(rungs <= 255);

// Climbs the ladder while the processor has the next level.
std::size_t rungs_present() {
    std::size_t present = 1;
    while (present < rungs && processor_has(ladder[present].needs())) ++present;
    return present;
}

}  // namespace

std::string_view SimdLevel::name() const { return ladder[rung_].name; }

std::span<const SimdLevel> levels_present() {
    static constexpr std::array<SimdLevel, rungs> every = [] {
        std::array<SimdLevel, rungs> levels;
        for (std::size_t i = 0; i < rungs; ++i) levels[i] = SimdLevel(static_cast<std::uint8_t>(i));
        return levels;
    }();
    static const std::size_t present = rungs_present();  // the processor asked once
    return std::span(every).first(present);
}

SimdLevel best_level() { return levels_present().back(); }

std::optional<SimdLevel> level_named(std::string_view name) {
    const std::span<const SimdLevel> present = levels_present();
    for (std::size_t i = 0; i < rungs; ++i)
        if (ladder[i].name == name) return present[std::min(i, present.size() - 1)];
    return std::nullopt;
}

ListResult list_at(SimdLevel level, const SourceReader& read, const ListingMemory& memory,
                   const ListingTitle& title, const Settings& settings, TextOutput& printer) {
    return ladder[level.rung_].list(read, memory, title, settings, printer);
}

}  // namespace srclist
