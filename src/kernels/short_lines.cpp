// The step for short lines in five kinds of code: AVX2 with BMI2, SSSE3
// and SSE2 where the processor has them, NEON on aarch64, and plain C++
// (the step itself: short_lines_step.hpp).
#include "kernels/short_lines.hpp"

#include <array>
#include <bit>
#include <cstring>

#include "kernels/kernel_sets.hpp"
#include "kernels/marked_bytes.hpp"
#include "kernels/marks_neon.hpp"
#include "kernels/short_lines_step.hpp"
#include "kernels/swar.hpp"
#include "kernels/vector_code.hpp"

namespace srclist {
namespace {

using namespace stretch;

// Moves the lowest set bit from `bits` to `kept` once per turn, so the earliest line feeds stay:
// 0b10110 with `most` 2 gives 0b00110. It stops early when the bits run out, and a `most` of 0
// gives 0.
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
        // Joined before the gather, so that tabs add a compare but no second gather.
        if constexpr (tabs) stops |= swar::bytes_equal(word, marked::tab);
        // The eight bits of this word land at bit i, so the byte at text + 8 becomes bit 8.
        marks.line_feeds |= swar::gather_top_bits(swar::bytes_equal(word, marked::line_feed)) << i;
        marks.stops |= swar::gather_top_bits(stops) << i;
    }
    return marks;
}

// A carriage return before each line feed, a byte at a time with no branch.
[[gnu::always_inline]] inline void spread_portable(const char* text, std::size_t size, std::uint64_t, char* out) {
    // The mask goes unused, as each byte is compared again. The carriage return is stored every
    // time, but `out` moves past it only for a line feed; otherwise the byte itself overwrites it.
    // "a\nb" thus becomes four bytes, and nothing is stored past them.
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        *out = '\r';
        out += c == marked::line_feed;
        *out++ = c;
    }
}

template <bool tabs>
ShortLines list_portable(const char* text, char* out, std::uint32_t most) {
    // For "a\nb\n" and then a NUL, with `most` at least 2, the line feeds before the stop are
    // 0b1010: 4 bytes read, 2 lines, 6 bytes of output.
    return list_stretch<marks_portable<tabs>, keep_first_portable, spread_portable>(text, out, most);
}

#if SRCLIST_X86
template <bool tabs>
[[SRCLIST_TARGET_AVX2]] ShortLines list_avx2(const char* text, char* out, std::uint32_t most) {
    // The step is forced inline and names no target itself, so this function's attribute is what
    // lets it use the AVX2 and BMI2 instructions.
    return list_stretch_avx2<tabs>(text, out, most);
}

// Its spread stores 128 bytes whatever the size. The second window starts at most 64 + 64 bytes
// into `out`, so its stores end within the 256 bytes of room.
template <bool tabs>
[[SRCLIST_TARGET_AVX512]] ShortLines list_avx512(const char* text, char* out, std::uint32_t most) {
    return list_stretch_avx512<tabs>(text, out, most);
}

// Needs no target attribute, since SSE2 is part of every x86-64 processor; the SSSE3 kernel uses
// these marks too.
template <bool tabs>
[[gnu::always_inline]] inline StretchMarks marks_sse2(const char* text) {
    StretchMarks marks{0, 0};
    for (unsigned i = 0; i < short_lines_stretch; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        __m128i stop = _mm_cmpeq_epi8(v, _mm_set1_epi8(marked::nul));
        if constexpr (tabs) stop = _mm_or_si128(stop, _mm_cmpeq_epi8(v, _mm_set1_epi8(marked::tab)));
        const __m128i lf = _mm_cmpeq_epi8(v, _mm_set1_epi8(marked::line_feed));
        // Widened to 64 bits before the shift, which reaches 48 and would be undefined on a 32-bit
        // value.
        marks.line_feeds |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(lf))} << i;
        marks.stops |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(stop))} << i;
    }
    return marks;
}

template <bool tabs>
ShortLines list_sse2(const char* text, char* out, std::uint32_t most) {
    return list_stretch<marks_sse2<tabs>, keep_first_portable, spread_portable>(text, out, most);
}

template <bool tabs>
[[SRCLIST_TARGET_SSSE3]] ShortLines list_ssse3(const char* text, char* out, std::uint32_t most) {
    // Only the spread differs from the SSE2 kernel: the byte shuffle is what SSSE3 adds, while a
    // bit deposit would need BMI2.
    return list_stretch<marks_sse2<tabs>, keep_first_portable, spread_ssse3>(text, out, most);
}

#endif

#if SRCLIST_NEON
template <bool tabs>
inline StretchMarks marks_neon(const char* text) {
    // Hits are held for all four vectors because gather_neon packs 64 bytes at once.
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
        // The carriage returns fill the upper half, so index 8 of an order picks one.
        const uint8x16_t bytes = vcombine_u8(vld1_u8(reinterpret_cast<const std::uint8_t*>(text) + i), cr);
        const uint8x16_t order = vld1q_u8(spread_table.order[bits].data());
        // Stores 16 bytes though only 8 to 16 count; the next step overwrites the surplus. With
        // `bits` 0b10 the order begins 0, 8, 1 and `out` moves on by 9.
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

// The kernel without tabs comes first, since kernels_at indexes the pair by `mark_tabs`; swapping
// them would let tabs through unexpanded.
const KernelSet<ShortLinesSet> short_lines_plain = {"plain", 0, {{list_portable<false>, list_portable<true>}}};
#if SRCLIST_X86
const KernelSet<ShortLinesSet> short_lines_sse2 = {"sse2", 0, {{list_sse2<false>, list_sse2<true>}}};
const KernelSet<ShortLinesSet> short_lines_ssse3 = {"ssse3", needs::ssse3, {{list_ssse3<false>, list_ssse3<true>}}};
const KernelSet<ShortLinesSet> short_lines_avx2 = {"avx2", needs::avx2, {{list_avx2<false>, list_avx2<true>}}};
const KernelSet<ShortLinesSet> short_lines_avx512 = {"avx512", needs::avx512, {{list_avx512<false>, list_avx512<true>}}};
#endif
#if SRCLIST_NEON
const KernelSet<ShortLinesSet> short_lines_neon = {"neon", 0, {{list_neon<false>, list_neon<true>}}};
#endif

}  // namespace srclist
