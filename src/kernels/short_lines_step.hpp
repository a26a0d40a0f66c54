// The step for short lines as every level's kernel takes it (finding the
// line feeds and the bytes that end a stretch, keeping the lines before
// the first such byte and within the page's count, and copying them out
// with a carriage return before every line feed), and its x86 parts: the
// kernels' table calls them (short_lines.cpp), and the listing's walk built
// for AVX2 takes them in (walk_code.hpp).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "kernels/marked_bytes.hpp"
#include "kernels/short_lines.hpp"
#include "kernels/vector_code.hpp"

namespace srclist::stretch {

struct StretchMarks {
    std::uint64_t line_feeds;
    std::uint64_t stops;  // NUL, and tab when tabs are expanded
};

// The line feeds before the first stop.
inline std::uint64_t before_first_stop(StretchMarks marks) {
    return marks.line_feeds & ((marks.stops & (0 - marks.stops)) - 1);
}

// The step in every kind of code: the lines before the first stop, at most
// `most` of them, spread out, over up to short_lines_windows words of 64
// bytes. The words lie at fixed places from `text`, so that the marks of
// the second do not wait on the end of the first: a window that the lines
// go on past is spread whole, and the next window's output follows it.
// Inlined into each kind's own function, which gives the processor's
// instructions.
template <StretchMarks (*mark)(const char*), std::uint64_t (*keep_first)(std::uint64_t, std::uint32_t),
          void (*spread)(const char*, std::size_t, std::uint64_t, char*)>
[[gnu::always_inline]] inline ShortLines list_stretch(const char* text, char* out, std::uint32_t most) {
    ShortLines taken{0, 0};
    for (std::uint32_t window = 0; window < short_lines_windows; ++window) {
        const char* bytes = text + window * short_lines_stretch;
        const StretchMarks marks = mark(bytes);
        std::uint64_t lf = before_first_stop(marks);
        auto lines = static_cast<std::uint32_t>(std::popcount(lf));
        const std::uint32_t left = most - taken.lines;
        if (lines > left) {
            lf = keep_first(lf, left);
            lines = left;
        }
        if (lf == 0) break;
        const bool on = window + 1 < short_lines_windows && lines < left && marks.stops == 0;
        const auto end = static_cast<std::uint32_t>(64 - std::countl_zero(lf));
        spread(bytes, on ? short_lines_stretch : end, lf, out + window * short_lines_stretch + taken.lines);
        taken = {window * static_cast<std::uint32_t>(short_lines_stretch) + end, taken.lines + lines};
        if (!on) break;
    }
    return taken;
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
[[SRCLIST_TARGET_AVX2]] inline StretchMarks stretch_marks_avx2(const char* text) {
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

// The whole step with AVX2 and BMI2: called through a pointer from the
// kernels' table, and taken into the listing's walk built for AVX2
// (walk_code.hpp), which is built for these instructions too.
template <bool tabs>
[[gnu::always_inline]] inline ShortLines list_stretch_avx2(const char* text, char* out, std::uint32_t most) {
    return list_stretch<stretch_marks_avx2<tabs>, keep_first_bmi2, spread_ssse3>(text, out, most);
}

// The same with AVX-512 VBMI2: the places of the source's bytes among the
// output's, two places a byte (a carriage return's, taken only before a
// line feed, then the byte's) kept by an extract, 32 bytes to a word; then
// two expanding loads put the bytes in those places over a vector of
// carriage returns, 128 bytes in two stores. The 64 bytes lie in the
// region; what is stored past `size` bytes and their carriage returns is
// in the room of 2 * 64 bytes from `out`.
// Of 32 bytes with line feeds `feeds`: the places of the bytes among their
// 32 and one more for each line feed.
[[SRCLIST_TARGET_AVX512]] inline std::uint64_t byte_places(std::uint32_t feeds) {
    constexpr std::uint64_t returns = 0x5555555555555555, bytes = 0xAAAAAAAAAAAAAAAA;
    return _pext_u64(bytes, _pdep_u64(feeds, returns) | bytes);
}

[[SRCLIST_TARGET_AVX512]] inline void spread_avx512(const char* text, std::size_t /*size*/, std::uint64_t lf,
                                                    char* out) {
    const std::uint64_t low = byte_places(static_cast<std::uint32_t>(lf));
    const std::uint64_t high = byte_places(static_cast<std::uint32_t>(lf >> 32));
    const unsigned low_count = 32 + static_cast<unsigned>(std::popcount(static_cast<std::uint32_t>(lf)));  // 32 to 64
    const std::uint64_t first = low | (low_count < 64 ? high << low_count : 0);
    const std::uint64_t second = low_count < 64 ? high >> (64 - low_count) : high;
    const __m512i cr = _mm512_set1_epi8('\r');
    _mm512_storeu_si512(out, _mm512_mask_expandloadu_epi8(cr, first, text));
    _mm512_storeu_si512(out + 64, _mm512_mask_expandloadu_epi8(cr, second, text + std::popcount(first)));
}

template <bool tabs>
[[gnu::always_inline]] inline ShortLines list_stretch_avx512(const char* text, char* out, std::uint32_t most) {
    return list_stretch<stretch_marks_avx2<tabs>, keep_first_bmi2, spread_avx512>(text, out, most);
}

#endif

}  // namespace srclist::stretch
