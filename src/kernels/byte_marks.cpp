// Marking the bytes a listing must look at, 64 at a time: SSE2, which
// every x86-64 has, and AVX2 where the processor has it; NEON, which every
// little-endian aarch64 has; and plain C++ eight bytes to a word for every
// other processor, big-endian ones included. Each with tabs among the
// marked bytes or not, and bytes above 0x7F or not.
#include "kernels/byte_marks.hpp"

#include <array>

#include "kernels/kernel_sets.hpp"
#include "kernels/marks_neon.hpp"
#include "kernels/marks_x86.hpp"
#include "kernels/swar.hpp"
#include "kernels/vector_code.hpp"

namespace srclist {
namespace {

using swar::every_byte;
using swar::gather_top_bits;
using swar::load_in_memory_order;
using swar::nonzero_bytes;

// Eight bytes a step: each marked byte's top bit, gathered into 8 bits in
// memory order.
template <bool tabs, bool high>
std::uint64_t mark_portable(const char* bytes) {
    std::uint64_t marks = 0;
    for (unsigned i = 0; i < mark_word_span; i += 8) {
        const std::uint64_t word = load_in_memory_order(bytes + i);
        std::uint64_t plain =
            nonzero_bytes(word ^ every_byte(marked::nul)) & nonzero_bytes(word ^ every_byte(marked::line_feed));
        if constexpr (tabs) plain &= nonzero_bytes(word ^ every_byte(marked::tab));
        std::uint64_t hit = ~plain & every_byte(0x80);
        if constexpr (high) hit |= word & every_byte(0x80);
        marks |= gather_top_bits(hit) << i;
    }
    return marks;
}

#if SRCLIST_X86
template <bool tabs, bool high>
std::uint64_t mark_sse2(const char* bytes) {
    std::uint64_t marks = 0;
    for (unsigned i = 0; i < mark_word_span; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(marked::line_feed)),
                                   _mm_cmpeq_epi8(v, _mm_set1_epi8(marked::nul)));
        if constexpr (tabs) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(marked::tab)));
        if constexpr (high) hit = _mm_or_si128(hit, v);  // the movemask takes each byte's top bit
        marks |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hit))} << i;
    }
    return marks;
}

template <bool tabs, bool high>
[[SRCLIST_TARGET_AVX2]] std::uint64_t mark_avx2(const char* bytes) {
    static constexpr LowNibbleTable lookup = low_nibble_table(tabs, high);
    return mark_avx2_by<high>(bytes, lookup);
}

#endif

#if SRCLIST_NEON
template <bool tabs, bool high>
uint8x16_t hits_neon(const char* bytes) {
    const uint8x16_t v = vld1q_u8(reinterpret_cast<const std::uint8_t*>(bytes));
    uint8x16_t hit = vorrq_u8(vceqq_u8(v, vdupq_n_u8(marked::line_feed)), vceqq_u8(v, vdupq_n_u8(marked::nul)));
    if constexpr (tabs) hit = vorrq_u8(hit, vceqq_u8(v, vdupq_n_u8(marked::tab)));
    if constexpr (high) hit = vorrq_u8(hit, vcgeq_u8(v, vdupq_n_u8(0x80)));
    return hit;
}

template <bool tabs, bool high>
std::uint64_t mark_neon(const char* bytes) {
    const uint8x16_t hits[4] = {hits_neon<tabs, high>(bytes), hits_neon<tabs, high>(bytes + 16),
                                hits_neon<tabs, high>(bytes + 32), hits_neon<tabs, high>(bytes + 48)};
    return gather_neon(hits);
}
#endif

}  // namespace

const KernelSet<MarkSet> marks_plain = {"plain", 0,
                                       {{{mark_portable<false, false>, mark_portable<false, true>},
                                         {mark_portable<true, false>, mark_portable<true, true>}}}};
#if SRCLIST_X86
const KernelSet<MarkSet> marks_sse2 = {"sse2", 0,
                                      {{{mark_sse2<false, false>, mark_sse2<false, true>},
                                        {mark_sse2<true, false>, mark_sse2<true, true>}}}};
const KernelSet<MarkSet> marks_avx2 = {"avx2", needs::avx2,
                                      {{{mark_avx2<false, false>, mark_avx2<false, true>},
                                        {mark_avx2<true, false>, mark_avx2<true, true>}}}};
#endif
#if SRCLIST_NEON
const KernelSet<MarkSet> marks_neon = {"neon", 0,
                                      {{{mark_neon<false, false>, mark_neon<false, true>},
                                        {mark_neon<true, false>, mark_neon<true, true>}}}};
#endif

}  // namespace srclist
