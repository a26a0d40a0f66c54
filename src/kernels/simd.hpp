// Which vector code the listing may use, and what the processor has. Every
// choice gives the same bytes.
#pragma once

namespace srclist {

// detected: the best vector code of this processor, as detected once at
// start: on x86-64 AVX2 (with BMI2 for the short lines) and SSSE3 where it
// has them, SSE2 otherwise; on aarch64, NEON. sse2: the vector code every
// processor of its kind has (SSE2 on x86-64, NEON on aarch64). portable:
// plain C++ only, as on other processors. Tests check each path here.
// Building with SRCLIST_PORTABLE_ONLY leaves plain C++ as the one choice,
// so that it can be measured on a processor that has vector code.
enum class Simd { portable, sse2, detected };

// The x86-64 extensions beyond SSE2 that code for `simd` may use: what the
// processor has (asked of it once, the first time) for Simd::detected, and
// none for the other choices or on other processors.
struct CpuFeatures {
    bool ssse3 = false;
    bool avx2 = false;
    bool bmi2 = false;  // with BMI1 and POPCNT, and LZCNT, which every processor with BMI2 has
};

CpuFeatures cpu_features(Simd simd);

}  // namespace srclist
