// Asks the processor, once, which of the features it has: on x86-64 by
// CPUID, and for AVX and AVX-512 whether the system saves their registers
// (XGETBV); every
// other build holds no code that needs one.
#include "kernels/processor_features.hpp"

#include "kernels/vector_code.hpp"

#if SRCLIST_X86
#include <cpuid.h>
#endif

namespace srclist {
namespace {

#if SRCLIST_X86
bool bit(unsigned word, unsigned place) { return (word >> place & 1u) != 0; }

// The low word of XCR0: which registers the system saves (bits 1 and 2:
// those of SSE and of AVX; 5 to 7: AVX-512's masks and 512-bit registers).
// Asked only where CPUID says XGETBV is there.
unsigned saved_registers() {
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return low;
}

Features asked_of_processor() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    Features has = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) return has;
    const bool osxsave = bit(c, 27);
    const unsigned saved = osxsave ? saved_registers() : 0;
    const bool avx_saved = osxsave && bit(c, 28) && (saved & 6) == 6;  // AVX
    const bool avx512_saved = avx_saved && (saved & 0xE0) == 0xE0;     // the mask and 512-bit registers
    if (bit(c, 0)) has |= feature::sse3;
    if (bit(c, 9)) has |= feature::ssse3;
    if (bit(c, 19)) has |= feature::sse4_1;
    if (bit(c, 20)) has |= feature::sse4_2;
    if (bit(c, 23)) has |= feature::popcnt;
    if (avx_saved) has |= feature::avx;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) != 0) {
        if (bit(b, 3)) has |= feature::bmi;
        if (avx_saved && bit(b, 5)) has |= feature::avx2;
        if (bit(b, 8)) has |= feature::bmi2;
        if (avx512_saved && bit(b, 16)) has |= feature::avx512f;
        if (avx512_saved && bit(b, 30)) has |= feature::avx512bw;
        if (avx512_saved && bit(c, 6)) has |= feature::avx512vbmi2;
    }
    if (__get_cpuid(0x80000001, &a, &b, &c, &d) != 0 && bit(c, 5)) has |= feature::lzcnt;  // ABM
    return has;
}
#else
Features asked_of_processor() { return 0; }
#endif

}  // namespace

bool processor_has(Features features) {
    static const Features has = asked_of_processor();
    return (has & features) == features;
}

}  // namespace srclist
