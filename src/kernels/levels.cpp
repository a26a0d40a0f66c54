// The ladder of levels and the table of each family's kernels: one row a
// level, its name, how the processor is asked for it, and the kernels of
// its own. A new level is one more row here, above those it builds on.
#include "kernels/levels.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "kernels/kernel_sets.hpp"
#include "kernels/vector_code.hpp"

namespace srclist {
namespace {

struct Rung {
    std::string_view name;
    bool (*present)();  // whether the processor has it, given those below; null: every one does
    // Each family's kernels of its own at this level; null: the one below.
    const DecodeCode* decode;
    const MarkSet* marks;
    const ShortLinesSet* short_lines;
    const CountRun* count_run;
    const WalkCode* walk;
};

constexpr WalkCode walk_plain = WalkCode::plain;
#if SRCLIST_X86
constexpr WalkCode walk_avx2 = WalkCode::avx2;
#endif

constexpr Rung ladder[] = {
    {"plain", nullptr, &decode_plain, &marks_plain, &short_lines_plain, &count_run_plain, &walk_plain},
#if SRCLIST_X86
    {"sse2", nullptr, nullptr, &marks_sse2, &short_lines_sse2, nullptr, nullptr},
    {"ssse3", x86::has_ssse3, &decode_ssse3, nullptr, &short_lines_ssse3, nullptr, nullptr},
    {"avx2", x86::has_avx2, &decode_avx2, &marks_avx2, &short_lines_avx2, &count_run_avx2, &walk_avx2},
#endif
#if SRCLIST_NEON
    {"neon", nullptr, nullptr, &marks_neon, &short_lines_neon, &count_run_neon, nullptr},
#endif
};
constexpr std::size_t rungs = std::size(ladder);
static_assert(rungs <= 255);

// Climbs the ladder while the processor has the next level.
std::size_t rungs_present() {
    std::size_t present = 1;
    while (present < rungs && (ladder[present].present == nullptr || ladder[present].present())) ++present;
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

SimdLevel level_named(std::string_view name) {
    const std::span<const SimdLevel> present = levels_present();
    for (std::size_t i = 0; i < rungs; ++i)
        if (ladder[i].name == name) return present[std::min(i, present.size() - 1)];
    return present.back();
}

Kernels kernels_at(SimdLevel level, bool mark_tabs) {
    Kernels kernels{};
    for (std::size_t i = 0; i <= level.rung_; ++i) {
        const Rung& rung = ladder[i];
        if (rung.decode != nullptr) kernels.decode = *rung.decode;
        if (rung.marks != nullptr) {
            kernels.mark = rung.marks->by[mark_tabs][false];
            kernels.mark_and_high = rung.marks->by[mark_tabs][true];
        }
        if (rung.short_lines != nullptr) kernels.short_lines = rung.short_lines->by_tabs[mark_tabs];
        if (rung.count_run != nullptr) kernels.count_run = *rung.count_run;
        if (rung.walk != nullptr) kernels.walk = *rung.walk;
    }
    return kernels;
}

}  // namespace srclist
