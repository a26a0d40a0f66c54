// Which vector code this build holds: the one guard of every file with
// vector code, and each level's feature set spelled once. x86-64 has SSE2
// in every processor, and SSSE3, and AVX2 with BMI1, BMI2, LZCNT and
// POPCNT, asked of it at run time; little-endian aarch64 has NEON in every processor. Every other
// build holds plain C++ alone: 32-bit x86 too, as not every such processor
// has SSE2, and any build with SRCLIST_PORTABLE_ONLY, so that the plain
// paths can be measured on a processor that has vector code.
#pragma once

#if defined(__x86_64__) && !defined(SRCLIST_PORTABLE_ONLY)
#include <immintrin.h>
#define SRCLIST_X86 1
#elif defined(__ARM_NEON) && defined(__aarch64__) && !defined(__ARM_BIG_ENDIAN) && !defined(SRCLIST_PORTABLE_ONLY)
#include <arm_neon.h>
#define SRCLIST_NEON 1
#endif

#include "kernels/processor_features.hpp"

#if SRCLIST_X86
// Each x86-64 level above SSE2: the feature list its code is built for,
// spelled once, and made from it both the target attribute of that code
// and what the processor must have to run it. Any feature of its code that
// the list lacks is a compile error in that code; any the list has is asked
// of the processor.
#define SRCLIST_FEATURES_SSSE3 "ssse3"
#define SRCLIST_FEATURES_AVX2 "avx2,bmi,bmi2,lzcnt,popcnt"
#define SRCLIST_TARGET_SSSE3 gnu::target(SRCLIST_FEATURES_SSSE3)
#define SRCLIST_TARGET_AVX2 gnu::target(SRCLIST_FEATURES_AVX2)
#define SRCLIST_FEATURES_AVX512 "avx2,bmi,bmi2,lzcnt,popcnt,avx512f,avx512bw,avx512vbmi2"
#define SRCLIST_TARGET_AVX512 gnu::target(SRCLIST_FEATURES_AVX512)

namespace srclist::needs {
inline constexpr Features ssse3 = features_named(SRCLIST_FEATURES_SSSE3);
inline constexpr Features avx2 = features_named(SRCLIST_FEATURES_AVX2);
inline constexpr Features avx512 = features_named(SRCLIST_FEATURES_AVX512);
}  // namespace srclist::needs
#endif
