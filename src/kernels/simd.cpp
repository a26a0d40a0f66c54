// Asking the processor what it has, once for the run.
#include "kernels/simd.hpp"

namespace srclist {
namespace {

CpuFeatures detect() {
#if defined(__x86_64__) && !defined(SRCLIST_PORTABLE_ONLY)
    __builtin_cpu_init();
    // Every processor with BMI2 has LZCNT too (Intel's since Haswell, AMD's
    // since long before), which not every compiler lets this ask.
    return {__builtin_cpu_supports("ssse3") != 0, __builtin_cpu_supports("avx2") != 0,
            __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt")};
#else
    return {};
#endif
}

}  // namespace

CpuFeatures cpu_features(Simd simd) {
    static const CpuFeatures detected = detect();
    return simd == Simd::detected ? detected : CpuFeatures{};
}

}  // namespace srclist
