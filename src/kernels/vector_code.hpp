// Which vector code this build holds: the one guard of every file with
// vector code, and each level's feature set spelled once. x86-64 has SSE2
// in every processor, and SSSE3, and AVX2 with BMI2, asked of it at run
// time; little-endian aarch64 has NEON in every processor. Every other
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

#if SRCLIST_X86
// Each x86-64 level above SSE2: the target its kernels are built for, and
// beside it what the processor must have to run them (the ladder asks it,
// once). Every processor with BMI2 has LZCNT too (Intel's since Haswell,
// AMD's since long before), which not every compiler lets this ask.
#define SRCLIST_TARGET_SSSE3 gnu::target("ssse3")
#define SRCLIST_TARGET_AVX2 gnu::target("avx2,bmi,bmi2,lzcnt,popcnt")

namespace srclist::x86 {

inline bool has_ssse3() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}

inline bool has_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("popcnt");
}

}  // namespace srclist::x86
#endif
