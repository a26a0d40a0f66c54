// Finding the next byte of the source that the listing cannot copy as it is:
// NUL, tab, line feed, carriage return or Ctrl-Z. Everything between two such
// bytes is copied to the printer in one run, so this search is the per-byte
// cost of the whole program.
#pragma once

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace srclist {

constexpr char ctrl_z = 26;

constexpr bool is_special_byte(char c) {
    return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ctrl_z;
}

// The index of the first special byte in `bytes`, or its size when none.
inline std::size_t find_special_byte(std::string_view bytes) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i nul = _mm_setzero_si128();
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i sub = _mm_set1_epi8(ctrl_z);
    for (; bytes.size() - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, tab)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                         _mm_cmpeq_epi8(v, sub)));
        if (const int mask = _mm_movemask_epi8(hit); mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (i < bytes.size() && !is_special_byte(bytes[i])) ++i;
    return i;
}

}  // namespace srclist
