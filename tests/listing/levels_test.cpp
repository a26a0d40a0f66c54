// The ladder of vector code: the levels this processor has, their names,
// the level that a name gives, and that a level is there exactly when the
// processor has what its code is built for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "kernels/processor_features.hpp"
#include "kernels/vector_code.hpp"
#include "listing/levels.hpp"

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

// A name no level of this build has gives none (the driver says so, and
// takes the best); a level of the build that the processor lacks gives
// the best it has.
TEST(SimdLevels, AnyOtherNameIsNone) {
    for (const std::string_view name : {"", "AVX2", "Plain", "avx", "sse", "sse2 ", "avx512bw", "AVX512", "sve", "x"})
        EXPECT_EQ(level_named(name), std::nullopt) << name;
#if SRCLIST_X86
    for (const std::string_view name : {"plain", "sse2", "ssse3", "avx2", "avx512"}) EXPECT_TRUE(level_named(name)) << name;
    EXPECT_EQ(level_named("neon"), std::nullopt);
#endif
}

// The names of the levels this processor has, written out: by
// SRCLIST_TEST_LEVELS where it is set (CI sets it for each processor it
// emulates, where /proc/cpuinfo is the host's), otherwise from the flags of
// /proc/cpuinfo, each level by the flags its code is built for. Empty
// where neither tells.
std::string expected_levels() {
    if (const char* given = std::getenv("SRCLIST_TEST_LEVELS")) return given;
#if SRCLIST_X86
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("flags", 0) != 0) continue;
        std::istringstream words(line.substr(line.find(':') + 1));
        std::string flags = " ";
        for (std::string word; words >> word;) flags += word + " ";
        const auto has = [&flags](std::initializer_list<const char*> all) {
            for (const char* flag : all)
                if (flags.find(std::string(" ") + flag + " ") == std::string::npos) return false;
            return true;
        };
        std::string levels = "plain sse2";
        if (!has({"pni", "ssse3"})) return levels;
        levels += " ssse3";
        if (!has({"avx", "avx2", "bmi1", "bmi2", "abm", "popcnt", "sse4_1", "sse4_2"})) return levels;
        levels += " avx2";
        if (has({"avx512f", "avx512bw", "avx512_vbmi2"})) levels += " avx512";
        return levels;
    }
#endif
    return {};
}

// What the processor has decides the levels, and only that: a level whose
// detection misses a feature its code needs, or asks for one it does not
// need, or is never found, fails here (or, under an emulated processor in
// CI, with SIGILL).
TEST(SimdLevels, AreThoseWhoseFeaturesTheProcessorHas) {
    const std::string expected = expected_levels();
    if (expected.empty()) GTEST_SKIP() << "nothing here says which levels this processor has";
    std::string present;
    for (const SimdLevel level : levels_present()) (present += present.empty() ? "" : " ") += level.name();
    EXPECT_EQ(present, expected);
}

#if SRCLIST_X86
// The feature lists of the targets, as the compiler takes them.
TEST(ProcessorFeatures, ListsTakeWhatTheCompilerTakesWithThem) {
    EXPECT_EQ(features_named("ssse3"), feature::ssse3 | feature::sse3);
    EXPECT_EQ(features_named("bmi,lzcnt"), feature::bmi | feature::lzcnt);
    EXPECT_EQ(features_named("avx2"), feature::avx2 | feature::avx | feature::sse4_2 | feature::sse4_1 |
                                          feature::ssse3 | feature::sse3);
    EXPECT_NE(needs::avx2 & feature::lzcnt, 0u);
    EXPECT_EQ(features_named("avx512bw"), feature::avx512bw | feature::avx512f | features_named("avx2"));
    EXPECT_EQ(needs::avx512 & ~needs::avx2,
              feature::avx512f | feature::avx512bw | feature::avx512vbmi2);  // and every feature of AVX2's
    EXPECT_TRUE(processor_has(0));
}
#endif

}  // namespace
}  // namespace srclist
