// Marking the bytes a listing must look at, 64 at a time: plain C++, SSE2,
// which every x86-64 has, and AVX2 where the processor has it; each with
// tabs among the marked bytes or not, and bytes above 0x7F or not.
#include "byte_marks.hpp"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace srclist {
namespace {

template <bool tabs, bool high>
std::uint64_t mark_portable(const char* bytes) {
    std::uint64_t marks = 0;
    for (unsigned i = 0; i < mark_window; ++i) {
        const char c = bytes[i];
        marks |= std::uint64_t{c == '\n' || c == '\0' || (tabs && c == '\t') || (high && (c & 0x80) != 0)} << i;
    }
    return marks;
}

#if defined(__SSE2__)
template <bool tabs, bool high>
std::uint64_t mark_sse2(const char* bytes) {
    std::uint64_t marks = 0;
    for (unsigned i = 0; i < mark_window; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_setzero_si128()));
        if constexpr (tabs) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
        if constexpr (high) hit = _mm_or_si128(hit, v);  // the movemask takes each byte's top bit
        marks |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hit))} << i;
    }
    return marks;
}

// Built for AVX2, and called only where the processor has it.
template <bool tabs, bool high>
[[gnu::target("avx2")]] std::uint64_t mark_avx2(const char* bytes) {
    std::uint64_t marks = 0;
    for (unsigned i = 0; i < mark_window; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        __m256i hit =
            _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')), _mm256_cmpeq_epi8(v, _mm256_setzero_si256()));
        if constexpr (tabs) hit = _mm256_or_si256(hit, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\t')));
        if constexpr (high) hit = _mm256_or_si256(hit, v);
        marks |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(hit))} << i;
    }
    return marks;
}
#endif

template <bool tabs, bool high>
MarkWindow choose(Simd simd) {
#if defined(__SSE2__)
    if (simd == Simd::native && __builtin_cpu_supports("avx2")) return mark_avx2<tabs, high>;
    if (simd != Simd::portable) return mark_sse2<tabs, high>;
#endif
    return mark_portable<tabs, high>;
}

}  // namespace

MarkWindow mark_window_code(Simd simd, bool mark_tabs, bool mark_high) {
    if (mark_high) return mark_tabs ? choose<true, true>(simd) : choose<false, true>(simd);
    return mark_tabs ? choose<true, false>(simd) : choose<false, false>(simd);
}

}  // namespace srclist
