// Marking the bytes a listing must look at, 64 at a time: plain C++, SSE2,
// which every x86-64 has, and AVX2 where the processor has it; each with
// tabs among the marked bytes or not.
#include "byte_marks.hpp"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace srclist {
namespace {

template <bool tabs>
std::uint64_t mark_portable(const char* bytes) {
    std::uint64_t marks = 0;
    for (unsigned i = 0; i < mark_window; ++i) {
        const char c = bytes[i];
        marks |= std::uint64_t{c == '\n' || c == '\0' || (tabs && c == '\t')} << i;
    }
    return marks;
}

#if defined(__SSE2__)
template <bool tabs>
std::uint64_t mark_sse2(const char* bytes) {
    std::uint64_t marks = 0;
    for (unsigned i = 0; i < mark_window; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_setzero_si128()));
        if constexpr (tabs) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
        marks |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hit))} << i;
    }
    return marks;
}

// Built for AVX2, and called only where the processor has it. Every marked
// byte is below 16, so one shuffle by the low four bits of each byte looks
// it up in a table that holds each marked byte at its own place and a byte
// that differs elsewhere: a byte is marked where the lookup gives it back.
// (A byte with its top bit set looks up 0, which it is not.) Two steps for
// 32 bytes, where comparing with each marked byte takes five.
template <bool tabs>
[[gnu::target("avx2")]] std::uint64_t mark_avx2(const char* bytes) {
    const __m128i half = _mm_setr_epi8(0, -1, -1, -1, -1, -1, -1, -1, -1, tabs ? '\t' : -1, '\n', -1, -1, -1, -1, -1);
    const __m256i table = _mm256_broadcastsi128_si256(half);
    std::uint64_t marks = 0;
    for (unsigned i = 0; i < mark_window; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        const __m256i hit = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, v), v);
        marks |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(hit))} << i;
    }
    return marks;
}
#endif

template <bool tabs>
MarkWindow choose(Simd simd) {
#if defined(__SSE2__)
    if (simd == Simd::native && __builtin_cpu_supports("avx2")) return mark_avx2<tabs>;
    if (simd != Simd::portable) return mark_sse2<tabs>;
#endif
    return mark_portable<tabs>;
}

}  // namespace

MarkWindow mark_window_code(Simd simd, bool mark_tabs) { return mark_tabs ? choose<true>(simd) : choose<false>(simd); }

}  // namespace srclist
