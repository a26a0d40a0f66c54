// The step for short lines in five kinds of code: AVX2 with BMI2, SSSE3
// and SSE2 where the processor has them, NEON on aarch64, and plain C++.
// Each finds the line feeds and the bytes that end a stretch, keeps the
// lines before the first such byte and within the page's count, and copies
// them out with a carriage return before every line feed.
#include "kernels/short_lines.hpp"

#include <array>
#include <bit>
#include <cstring>

#include "kernels/kernel_sets.hpp"
#include "kernels/marked_bytes.hpp"
#include "kernels/swar.hpp"
#include "kernels/vector_code.hpp"

namespace srclist {
namespace {

struct StretchMarks {
    std::uint64_t line_feeds;
    std::uint64_t stops;  // NUL, and tab when tabs are expanded
};

// The line feeds before the first stop.
inline std::uint64_t before_first_stop(StretchMarks marks) {
    return marks.line_feeds & ((marks.stops & (0 - marks.stops)) - 1);
}

// The step in every kind of code: the lines before the first stop, at most
// `most` of them, spread out. Inlined into each kind's own function, which
// gives the processor's instructions.
template <StretchMarks (*mark)(const char*), std::uint64_t (*keep_first)(std::uint64_t, std::uint32_t),
          void (*spread)(const char*, std::size_t, std::uint64_t, char*)>
[[gnu::always_inline]] inline ShortLines list_stretch(const char* text, char* out, std::uint32_t most) {
    std::uint64_t lf = before_first_stop(mark(text));
    auto lines = static_cast<std::uint32_t>(std::popcount(lf));
    if (lines > most) {
        lf = keep_first(lf, most);
        lines = most;
    }
    if (lf == 0) return {0, 0};
    const auto read = static_cast<std::uint32_t>(64 - std::countl_zero(lf));
    spread(text, read, lf, out);
    return {read, lines};
}

std::uint64_t keep_first_portable(std::uint64_t bits, std::uint32_t most) {
    std::uint64_t kept = 0;
    for (; most > 0 && bits != 0; --most) {
        kept |= bits & (0 - bits);
        bits &= bits - 1;
    }
    return kept;
}

// Eight bytes a word, as the plain marks are made.
template <bool tabs>
[[gnu::always_inline]] inline StretchMarks marks_portable(const char* text) {
    StretchMarks marks{0, 0};
    for (unsigned i = 0; i < short_lines_stretch; i += 8) {
        const std::uint64_t word = swar::load_in_memory_order(text + i);
        std::uint64_t stops = swar::bytes_equal(word, marked::nul);
        if constexpr (tabs) stops |= swar::bytes_equal(word, marked::tab);
        marks.line_feeds |= swar::gather_top_bits(swar::bytes_equal(word, marked::line_feed)) << i;
        marks.stops |= swar::gather_top_bits(stops) << i;
    }
    return marks;
}

// A carriage return before each line feed, a byte at a time with no branch.
[[gnu::always_inline]] inline void spread_portable(const char* text, std::size_t size, std::uint64_t, char* out) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        *out = '\r';
        out += c == marked::line_feed;
        *out++ = c;
    }
}

template <bool tabs>
ShortLines list_portable(const char* text, char* out, std::uint32_t most) {
    return list_stretch<marks_portable<tabs>, keep_first_portable, spread_portable>(text, out, most);
}

#if SRCLIST_X86 || SRCLIST_NEON
// For each mask of the line feeds among 8 bytes: the shuffle that spreads
// them over 8 to 16 bytes with a carriage return (byte 8 of the source,
// which holds one) before each line feed, and how many bytes they become;
// the same for SSSE3 and NEON.
struct SpreadTable {
    std::array<std::array<std::uint8_t, 16>, 256> order{};
    std::array<std::uint8_t, 256> size{};
};

constexpr SpreadTable make_spread_table() {
    SpreadTable table;
    for (unsigned mask = 0; mask < 256; ++mask) {
        std::uint8_t out = 0;
        for (std::uint8_t i = 0; i < 8; ++i) {
            if ((mask >> i & 1) != 0) table.order[mask][out++] = 8;
            table.order[mask][out++] = i;
        }
        table.size[mask] = out;
        for (; out < 16; ++out) table.order[mask][out] = 8;
    }
    return table;
}

constexpr SpreadTable spread_table = make_spread_table();
#endif

#if SRCLIST_X86
template <bool tabs>
[[gnu::always_inline]] inline StretchMarks marks_sse2(const char* text) {
    StretchMarks marks{0, 0};
    for (unsigned i = 0; i < short_lines_stretch; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        __m128i stop = _mm_cmpeq_epi8(v, _mm_set1_epi8(marked::nul));
        if constexpr (tabs) stop = _mm_or_si128(stop, _mm_cmpeq_epi8(v, _mm_set1_epi8(marked::tab)));
        const __m128i lf = _mm_cmpeq_epi8(v, _mm_set1_epi8(marked::line_feed));
        marks.line_feeds |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(lf))} << i;
        marks.stops |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(stop))} << i;
    }
    return marks;
}

template <bool tabs>
ShortLines list_sse2(const char* text, char* out, std::uint32_t most) {
    return list_stretch<marks_sse2<tabs>, keep_first_portable, spread_portable>(text, out, most);
}

// 8 bytes a step, each stored as 16 of which the first 8 and one more for
// each line feed count.
[[SRCLIST_TARGET_SSSE3]] inline void spread_ssse3(const char* text, std::size_t size, std::uint64_t lf,
                                                  char* out) {
    const __m128i cr = _mm_set1_epi8('\r');
    for (std::size_t i = 0; i < size; i += 8) {
        const auto bits = static_cast<unsigned>(lf >> i & 0xFF);
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + i));
        const __m128i order = _mm_loadu_si128(reinterpret_cast<const __m128i*>(spread_table.order[bits].data()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(_mm_unpacklo_epi64(bytes, cr), order));
        out += spread_table.size[bits];
    }
}

template <bool tabs>
[[SRCLIST_TARGET_SSSE3]] ShortLines list_ssse3(const char* text, char* out, std::uint32_t most) {
    return list_stretch<marks_sse2<tabs>, keep_first_portable, spread_ssse3>(text, out, most);
}

template <bool tabs>
[[SRCLIST_TARGET_AVX2]] inline StretchMarks marks_avx2(const char* text) {
    StretchMarks marks{0, 0};
    for (unsigned i = 0; i < short_lines_stretch; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
        __m256i stop = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(marked::nul));
        if constexpr (tabs) stop = _mm256_or_si256(stop, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(marked::tab)));
        const __m256i lf = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(marked::line_feed));
        marks.line_feeds |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(lf))} << i;
        marks.stops |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(stop))} << i;
    }
    return marks;
}

// The first `most` set bits, in one deposit. It is asked only where more
// than `most` bits are set, so `most` is below 64 and the shift defined.
[[SRCLIST_TARGET_AVX2]] inline std::uint64_t keep_first_bmi2(std::uint64_t bits, std::uint32_t most) {
    return _pdep_u64((std::uint64_t{1} << most) - 1, bits);
}

template <bool tabs>
[[SRCLIST_TARGET_AVX2]] ShortLines list_avx2(const char* text, char* out, std::uint32_t most) {
    return list_stretch<marks_avx2<tabs>, keep_first_bmi2, spread_ssse3>(text, out, most);
}

#endif

#if SRCLIST_NEON
// Each hit keeps the bit of its place among 8 bytes, and three rounds of
// pairwise additions sum each 8 into one byte, in order (as the marks do).
inline std::uint64_t gather_neon(const uint8x16_t (&hits)[4]) {
    const uint8x16_t place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    uint8x16_t quarter[4];
    for (unsigned i = 0; i < 4; ++i) quarter[i] = vandq_u8(hits[i], place);
    const uint8x16_t halves = vpaddq_u8(vpaddq_u8(quarter[0], quarter[1]), vpaddq_u8(quarter[2], quarter[3]));
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(halves, halves)), 0);
}

template <bool tabs>
inline StretchMarks marks_neon(const char* text) {
    uint8x16_t line_feeds[4];
    uint8x16_t stops[4];
    for (unsigned i = 0; i < 4; ++i) {
        const uint8x16_t v = vld1q_u8(reinterpret_cast<const std::uint8_t*>(text) + 16 * i);
        line_feeds[i] = vceqq_u8(v, vdupq_n_u8(marked::line_feed));
        stops[i] = vceqq_u8(v, vdupq_n_u8(marked::nul));
        if constexpr (tabs) stops[i] = vorrq_u8(stops[i], vceqq_u8(v, vdupq_n_u8(marked::tab)));
    }
    return {gather_neon(line_feeds), gather_neon(stops)};
}

// As the SSSE3 code: 8 bytes a step, spread by one table lookup.
inline void spread_neon(const char* text, std::size_t size, std::uint64_t lf, char* out) {
    const uint8x8_t cr = vdup_n_u8('\r');
    for (std::size_t i = 0; i < size; i += 8) {
        const auto bits = static_cast<unsigned>(lf >> i & 0xFF);
        const uint8x16_t bytes = vcombine_u8(vld1_u8(reinterpret_cast<const std::uint8_t*>(text) + i), cr);
        const uint8x16_t order = vld1q_u8(spread_table.order[bits].data());
        vst1q_u8(reinterpret_cast<std::uint8_t*>(out), vqtbl1q_u8(bytes, order));
        out += spread_table.size[bits];
    }
}

template <bool tabs>
ShortLines list_neon(const char* text, char* out, std::uint32_t most) {
    return list_stretch<marks_neon<tabs>, keep_first_portable, spread_neon>(text, out, most);
}
#endif

}  // namespace

const ShortLinesSet short_lines_plain = {{list_portable<false>, list_portable<true>}};
#if SRCLIST_X86
const ShortLinesSet short_lines_sse2 = {{list_sse2<false>, list_sse2<true>}};
const ShortLinesSet short_lines_ssse3 = {{list_ssse3<false>, list_ssse3<true>}};
const ShortLinesSet short_lines_avx2 = {{list_avx2<false>, list_avx2<true>}};
#endif
#if SRCLIST_NEON
const ShortLinesSet short_lines_neon = {{list_neon<false>, list_neon<true>}};
#endif

}  // namespace srclist
