// The ladder of vector code: the levels this processor has, their names,
// the level that a name gives, and a kernel of its own at every level.
#include <gtest/gtest.h>

#include <string_view>

#include "kernels/levels.hpp"

namespace srclist {
namespace {

TEST(SimdLevels, ClimbFromPlainAndAreNamedOnce) {
    const std::span<const SimdLevel> levels = levels_present();
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.front(), SimdLevel{});
    EXPECT_EQ(levels.front().name(), "plain");
    EXPECT_EQ(best_level(), levels.back());
    for (std::size_t i = 1; i < levels.size(); ++i) {
        EXPECT_LT(levels[i - 1], levels[i]);
        EXPECT_NE(levels[i - 1].name(), levels[i].name());
    }
    for (const SimdLevel level : levels) EXPECT_EQ(level_named(level.name()), level) << level.name();
}

// SRCLIST_SIMD is for tests and bug reports: a name no level has is the
// best level, as no name is.
TEST(SimdLevels, AnyOtherNameIsTheBest) {
    for (const std::string_view name : {"", "AVX2", "Plain", "avx", "sse", "sse2 ", "avx512", "sve", "x"})
        EXPECT_EQ(level_named(name), best_level()) << name;
}

// Each level above plain has a kernel of its own in some family; the
// others are those of the level below.
TEST(SimdLevels, EachHasAKernelOfItsOwn) {
    const std::span<const SimdLevel> levels = levels_present();
    for (const bool tabs : {true, false}) {
        for (std::size_t i = 1; i < levels.size(); ++i) {
            const Kernels below = kernels_at(levels[i - 1], tabs);
            const Kernels here = kernels_at(levels[i], tabs);
            const bool own = here.decode.first_cr_or_ctrl_z != below.decode.first_cr_or_ctrl_z ||
                             here.decode.drop_from != below.decode.drop_from || here.mark != below.mark ||
                             here.mark_and_high != below.mark_and_high || here.short_lines != below.short_lines ||
                             here.count_run != below.count_run;
            EXPECT_TRUE(own) << levels[i].name();
        }
    }
}

}  // namespace
}  // namespace srclist
