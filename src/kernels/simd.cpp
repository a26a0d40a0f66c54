// Asking the processor what it has, once for the run.
#include "kernels/simd.hpp"

namespace srclist {
namespace {

CpuFeatures detect() {
#if defined(__x86_64__) && !defined(SRCLIST_PORTABLE_ONLY)
    __builtin_cpu_init();
    // Every processor with BMI2 has LZCNT too (Intel's since Haswell, AMD's
    // since long before), which not every compiler lets this ask.
    CpuFeatures has;
    has.ssse3 = __builtin_cpu_supports("ssse3") != 0;
    has.avx2 = __builtin_cpu_supports("avx2") != 0;
    has.bmi2 = __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    // The compiler's test asks the system too whether it keeps the wide
    // registers.
    has.avx512 = has.avx2 && has.bmi2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                 __builtin_cpu_supports("avx512vbmi2");
    return has;
#else
    return {};
#endif
}

}  // namespace

CpuFeatures cpu_features(Simd simd) {
    static const CpuFeatures detected = detect();
    if (simd == Simd::detected) return detected;
    if (simd != Simd::avx2) return {};
    CpuFeatures below = detected;
    below.avx512 = false;
    return below;
}

}  // namespace srclist
