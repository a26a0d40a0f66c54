// What a processor has that vector code may be built for, as a set of bits:
// the set a target's feature list names (the same string its target
// attribute is given, vector_code.hpp), and the set this processor has,
// asked of it once. A level runs only where the second holds the first.
#pragma once

#include <cstdint>
#include <string_view>

namespace srclist {

using Features = std::uint32_t;

namespace feature {
constexpr Features sse3 = 1u << 0;
constexpr Features ssse3 = 1u << 1;
constexpr Features sse4_1 = 1u << 2;
constexpr Features sse4_2 = 1u << 3;
constexpr Features popcnt = 1u << 4;
constexpr Features avx = 1u << 5;  // with the system saving the AVX registers
constexpr Features avx2 = 1u << 6;
constexpr Features bmi = 1u << 7;
constexpr Features bmi2 = 1u << 8;
constexpr Features lzcnt = 1u << 9;
constexpr Features avx512f = 1u << 10;  // with the system saving the mask and 512-bit registers
constexpr Features avx512bw = 1u << 11;
constexpr Features avx512vbmi2 = 1u << 12;
}  // namespace feature

// The features that a target attribute's list ("avx2,bmi2,...") lets the
// compiler use: each one named, and those the compiler takes with it (AVX2
// brings AVX and every SSE below, AVX-512 F brings AVX2; it brings FMA and
// F16C too, which no code here uses, so they are not asked). A name this does not know is no
// constant, so a list with one does not compile.
consteval Features features_named(std::string_view list) {
    struct Name {
        std::string_view name;
        Features features;
    };
    constexpr Features sse4_1 = feature::sse4_1 | feature::ssse3 | feature::sse3;
    constexpr Features avx = feature::avx | feature::sse4_2 | sse4_1;
    constexpr Features avx512f = feature::avx512f | feature::avx2 | avx;
    constexpr Name names[] = {
        {"sse3", feature::sse3},
        {"ssse3", feature::ssse3 | feature::sse3},
        {"sse4.1", sse4_1},
        {"sse4.2", feature::sse4_2 | sse4_1},
        {"popcnt", feature::popcnt},
        {"avx", avx},
        {"avx2", feature::avx2 | avx},
        {"bmi", feature::bmi},
        {"bmi2", feature::bmi2},
        {"lzcnt", feature::lzcnt},
        {"avx512f", avx512f},
        {"avx512bw", feature::avx512bw | avx512f},
        {"avx512vbmi2", feature::avx512vbmi2 | avx512f},
    };
    Features features = 0;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view one = list.substr(0, comma);
        bool known = false;
        for (const Name& name : names)
            if (name.name == one) {
                features |= name.features;
                known = true;
            }
        if (!known) throw "a feature this list does not know";
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return features;
}

// Whether this processor has every one of `features` (none: every
// processor has them all).
bool processor_has(Features features);

}  // namespace srclist
