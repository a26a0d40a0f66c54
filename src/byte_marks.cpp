// Marking the bytes a listing must look at, 64 at a time: plain C++, SSE2,
// which every x86-64 has, and AVX2 where the processor has it.
#include "byte_marks.hpp"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace srclist {
namespace {

MarkWords mark_words_portable(const char* bytes) {
    MarkWords words{0, 0};
    for (unsigned i = 0; i < 64; ++i) {
        words.ends |= std::uint64_t{bytes[i] == '\n' || bytes[i] == '\0'} << i;
        words.tabs |= std::uint64_t{bytes[i] == '\t'} << i;
    }
    return words;
}

#if defined(__SSE2__)
MarkWords mark_words_sse2(const char* bytes) {
    MarkWords words{0, 0};
    for (unsigned i = 0; i < 64; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i end = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_setzero_si128()));
        const __m128i tab = _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'));
        words.ends |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(end))} << i;
        words.tabs |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(tab))} << i;
    }
    return words;
}

// Built for AVX2, and called only where the processor has it.
[[gnu::target("avx2")]] MarkWords mark_words_avx2(const char* bytes) {
    MarkWords words{0, 0};
    for (unsigned i = 0; i < 64; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        const __m256i end =
            _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')), _mm256_cmpeq_epi8(v, _mm256_setzero_si256()));
        const __m256i tab = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\t'));
        words.ends |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(end))} << i;
        words.tabs |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(tab))} << i;
    }
    return words;
}
#endif

}  // namespace

MarkWindow mark_window_code(Simd simd) {
#if defined(__SSE2__)
    if (simd == Simd::native && __builtin_cpu_supports("avx2")) return mark_words_avx2;
    if (simd != Simd::portable) return mark_words_sse2;
#endif
    return mark_words_portable;
}

}  // namespace srclist
