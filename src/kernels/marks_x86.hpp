// The marks of 64 bytes by a shuffle, for x86-64 with AVX2: the one
// statement of that kernel, called through a pointer (byte_marks.cpp) and
// inlined into the listing's walk where that walk is built for AVX2
// (walk_code.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "kernels/byte_marks.hpp"
#include "kernels/marked_bytes.hpp"
#include "kernels/vector_code.hpp"

#if SRCLIST_X86
namespace srclist {

// The shuffle's tables of the marked bytes, by the low four bits of a byte.
// For an equal compare: each marked byte at its own place, and elsewhere a
// byte that no byte with those low bits equals. For a signed greater-than
// that marks the bytes above 0x7F too: one more than each marked byte at
// its place, and 0 elsewhere.
struct LowNibbleTable {
    std::array<char, 16> bytes;
};

constexpr LowNibbleTable low_nibble_table(bool tabs, bool high) {
    LowNibbleTable table{};
    for (char& b : table.bytes) b = high ? 0 : -1;
    for (const char c : {marked::line_feed, marked::nul, marked::tab}) {
        if (c == marked::tab && !tabs) continue;
        table.bytes[static_cast<std::size_t>(c)] = static_cast<char>(high ? c + 1 : c);
    }
    return table;
}
static_assert(marked::line_feed < 15 && marked::nul < 15 && marked::tab < 15 &&
              marked::line_feed != marked::tab);  // each has a place of its own

// Every marked byte below 0x80 is below 16, so one shuffle by the low four
// bits of each byte looks it up in a table, and one compare of the lookup
// with the byte marks it; a byte with its top bit set looks up 0. Without
// the bytes above 0x7F the table gives back each marked byte at its place,
// and the compare is for equality. With them, it gives one more than each
// marked byte and 0 elsewhere, and the compare is a signed greater-than: 0
// is greater than every byte above 0x7F (negative when signed) and than no
// other, and a marked byte's entry is greater than that byte alone (the
// others with its low four bits are 16 or more above it). Two steps for 32
// bytes in both modes, where comparing with each marked byte takes five.
// The tabs among the marks (none where tabs are not marked) take one more
// compare; a caller that asks only for the marks leaves it out. Not forced
// inline: a caller built for AVX2 takes it in.
template <bool high>
[[SRCLIST_TARGET_AVX2]] inline MarkWords mark_words_avx2_by(const char* bytes, const LowNibbleTable& lookup) {
    const __m256i table =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lookup.bytes.data())));
    MarkWords words{0, 0};
    for (unsigned i = 0; i < mark_word_span; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        const __m256i looked_up = _mm256_shuffle_epi8(table, v);
        const __m256i hit = high ? _mm256_cmpgt_epi8(looked_up, v) : _mm256_cmpeq_epi8(looked_up, v);
        const __m256i tab = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(marked::tab));
        words.marks |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(hit))} << i;
        words.tabs |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(tab))} << i;
    }
    words.tabs &= words.marks;
    return words;
}

template <bool high>
[[SRCLIST_TARGET_AVX2]] inline std::uint64_t mark_avx2_by(const char* bytes, const LowNibbleTable& lookup) {
    return mark_words_avx2_by<high>(bytes, lookup).marks;
}

}  // namespace srclist
#endif
