// The count of a run's columns by its lead bytes, in AVX2 (32 bytes a step)
// and NEON (16); elsewhere only an ASCII run is counted here. Both find,
// for each byte of a step, whether it is above 0x7F, whether it is a
// continuation byte, whether it leads three bytes, and what kind of lead
// it is (two table lookups by its high and its low four bits, as in the
// marks); the rest is the same word arithmetic.
#include "kernels/utf8_runs.hpp"

#include <bit>

#include "kernels/kernel_sets.hpp"
#include "kernels/swar.hpp"
#include "kernels/vector_code.hpp"

namespace srclist {
namespace {

// Where there is no vector code for the count: only an ASCII run is
// counted here, eight bytes a word.
int count_ascii(const char* run, std::size_t length, const VouchedLeads&) {
    std::uint64_t bytes = 0;
    std::size_t at = 0;
    for (; at + 8 <= length; at += 8) bytes |= swar::load_in_memory_order(run + at);
    if (at < length) bytes |= swar::load_in_memory_order(run + at) & ~std::uint64_t{0} >> (64 - 8 * (length - at));
    return (bytes & swar::every_byte(0x80)) == 0 ? 0 : run_not_counted;
}

#if SRCLIST_X86 || SRCLIST_NEON
// By a byte's high four bits, the bits of VouchedLeads that stand for it
// (none below 0xC0, nor from 0xF0); ANDed with the lookup by its low four
// bits, it is 0 for a lead byte not vouched for, and above 15 for one of
// two columns fewer.
constexpr std::array<std::uint8_t, 16> by_high_bits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x22, 0x44, 0};

// What a step sees of its bytes: `bits` bits for each, in memory order.
struct StepMasks {
    std::uint64_t high;          // above 0x7F
    std::uint64_t continuation;  // from 0x80 to 0xBF
    std::uint64_t three_bytes;   // from 0xE0 to 0xEF
    std::uint64_t looked_up_0;   // the lookup gives 0: a lead byte not vouched for, or no lead byte
    std::uint64_t two_fewer;     // a lead byte of two columns fewer
};

// The run's steps of `step` bytes, in order. A lead byte takes one
// continuation byte after it, two if it leads three bytes; the run is
// counted only if those are its continuation bytes, each just once, and
// every lead byte is vouched for. A character cut short by the run's end
// leaves a continuation byte expected, and the run is not counted.
template <unsigned step, unsigned bits>
class RunCount {
public:
    void add(const StepMasks& m, std::size_t left) {
        constexpr unsigned width = step * bits;
        const unsigned kept = left < step ? static_cast<unsigned>(left) * bits : width;  // at least bits
        const std::uint64_t high = m.high & ~std::uint64_t{0} >> (64 - kept);
        const std::uint64_t continuation = high & m.continuation;
        const std::uint64_t lead = high ^ continuation;
        const std::uint64_t three = lead & m.three_bytes;
        wrong_ |= lead & m.looked_up_0;
        if constexpr (width < 64) {  // the bytes expected of the next step in the same word
            const std::uint64_t expected = lead << bits | three << 2 * bits | carry_;
            wrong_ |= (expected ^ continuation) & ~(~std::uint64_t{0} << width);
            carry_ = expected >> width;
        } else {
            wrong_ |= (lead << bits | three << 2 * bits | carry_) ^ continuation;
            carry_ = lead >> (width - bits) | three >> (width - 2 * bits);
        }
        fewer_bits_ += static_cast<unsigned>(std::popcount(lead) + std::popcount(lead & m.two_fewer));
    }

    int beyond() const {
        if ((wrong_ | carry_) != 0) return run_not_counted;
        return -static_cast<int>(fewer_bits_ / bits);
    }

private:
    std::uint64_t carry_ = 0;  // continuation bytes the step before expects at the start of this one
    std::uint64_t wrong_ = 0;
    unsigned fewer_bits_ = 0;
};
#endif

#if SRCLIST_X86
[[SRCLIST_TARGET_AVX2]] inline std::uint64_t mask_avx2(__m256i hits) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

[[SRCLIST_TARGET_AVX2]] inline __m256i both_halves_avx2(const std::array<std::uint8_t, 16>& half) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(half.data())));
}

[[SRCLIST_TARGET_AVX2]] [[gnu::noinline]] int count_characters_avx2(const char* run, std::size_t length,
                                                                   const VouchedLeads& leads) {
    const __m256i by_high = both_halves_avx2(by_high_bits);
    const __m256i by_low = both_halves_avx2(leads.by_low());
    const __m256i low_four = _mm256_set1_epi8(0x0F);
    RunCount<32, 1> count;
    for (std::size_t at = 0; at < length; at += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run + at));
        const __m256i high_four = _mm256_and_si256(_mm256_srli_epi16(v, 4), low_four);
        const __m256i looked_up = _mm256_and_si256(_mm256_shuffle_epi8(by_high, high_four),
                                                   _mm256_shuffle_epi8(by_low, _mm256_and_si256(v, low_four)));
        count.add({mask_avx2(v), mask_avx2(_mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0xC0)), v)),
                   mask_avx2(_mm256_cmpeq_epi8(high_four, _mm256_set1_epi8(0x0E))),
                   mask_avx2(_mm256_cmpeq_epi8(looked_up, _mm256_setzero_si256())),
                   mask_avx2(_mm256_cmpgt_epi8(looked_up, low_four))},
                  length - at);
    }
    return count.beyond();
}

// Most runs before a tab are ASCII, and end within 32 bytes: they are
// told by their first load alone.
[[SRCLIST_TARGET_AVX2]] int count_by_leads_avx2(const char* run, std::size_t length, const VouchedLeads& leads) {
    if (length <= 32) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run));
        if (_bzhi_u64(mask_avx2(first), static_cast<unsigned>(length)) == 0) return 0;
    }
    return count_characters_avx2(run, length, leads);
}
#endif

#if SRCLIST_NEON
// NEON has no movemask: a narrowing shift keeps four bits of each byte,
// 64 bits for 16 bytes.
std::uint64_t nibble_mask(uint8x16_t hits) {
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(hits), 4)), 0);
}

int count_by_leads_neon(const char* run, std::size_t length, const VouchedLeads& leads) {
    const uint8x16_t by_high = vld1q_u8(by_high_bits.data());
    const uint8x16_t by_low = vld1q_u8(leads.by_low().data());
    const uint8x16_t low_four = vdupq_n_u8(0x0F);
    RunCount<16, 4> count;
    for (std::size_t at = 0; at < length; at += 16) {
        const uint8x16_t v = vld1q_u8(reinterpret_cast<const std::uint8_t*>(run) + at);
        const uint8x16_t high_four = vshrq_n_u8(v, 4);
        const uint8x16_t looked_up = vandq_u8(vqtbl1q_u8(by_high, high_four), vqtbl1q_u8(by_low, vandq_u8(v, low_four)));
        count.add({nibble_mask(vcgeq_u8(v, vdupq_n_u8(0x80))),
                   nibble_mask(vcltq_s8(vreinterpretq_s8_u8(v), vdupq_n_s8(static_cast<std::int8_t>(0xC0)))),
                   nibble_mask(vceqq_u8(high_four, vdupq_n_u8(0x0E))), nibble_mask(vceqzq_u8(looked_up)),
                   nibble_mask(vcgtq_u8(looked_up, low_four))},
                  length - at);
    }
    return count.beyond();
}
#endif

}  // namespace

const CountRun count_run_plain = count_ascii;
#if SRCLIST_X86
const CountRun count_run_avx2 = count_by_leads_avx2;
#endif
#if SRCLIST_NEON
const CountRun count_run_neon = count_by_leads_neon;
#endif

}  // namespace srclist
