// The step of the count of a run's columns by its lead bytes, as the
// kernels of AVX2 and NEON take it: for each byte of a step, whether it is
// above 0x7F, whether it is a continuation byte, whether it leads three
// bytes, and what kind of lead it is (two table lookups by its high and its
// low four bits, as in the marks); the rest is the same word arithmetic.
// The kernels' table calls the AVX2 count (utf8_runs.cpp), and the
// listing's walk of characters built for AVX2 takes it in (walk_code.hpp).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "kernels/utf8_runs.hpp"
#include "kernels/vector_code.hpp"

namespace srclist::runs {

#if SRCLIST_X86 || SRCLIST_NEON
// By a byte's high four bits, the bits of VouchedLeads that stand for it
// (none below 0xC0, nor from 0xF0); ANDed with the lookup by its low four
// bits, it is 0 for a lead byte not vouched for, below 16 for one of one
// column fewer, a multiple of 16 for one of two fewer, and neither for one
// whose characters are vouched for one by one.
inline constexpr std::array<std::uint8_t, 16> by_high_bits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x22, 0x44, 0};

// What a step sees of its bytes: `bits` bits for each, in memory order.
struct StepMasks {
    std::uint64_t high;         // above 0x7F
    std::uint64_t lead;         // of those, from 0xC0 (the others' may be set)
    std::uint64_t three_bytes;  // of the lead bytes, from 0xE0 (the others' may be set)
    std::uint64_t four_bytes;   // of those, from 0xF0 (the others' may be set)
    std::uint64_t high_four;    // the lookup's high four bits are not all 0: two fewer, or one by one
    std::uint64_t no_low_four;  // its low four bits are all 0: not one fewer, nor one by one
};

// The run's steps of `step` bytes, in order. Each byte that is not a
// continuation byte begins a character: a lead byte followed by the
// continuation bytes it asks for begins one of two, three or four bytes
// (if its second byte fits), and any other byte is one byte and one
// column, adding nothing; so is a continuation byte of no such character.
// The run is counted if every lead byte of a whole sequence, or its block,
// vouches for its character; the leads that do not are looked up one by
// one (those vouched for by character, and those whose second byte tells:
// 0xC0, 0xC1, 0xE0, 0xED, and every lead of four bytes), in tables that
// hold 0 for a sequence that is not well-formed.
template <unsigned step, unsigned bits>
class RunCount {
public:
    static constexpr unsigned width = step * bits;

    // `kept`: the bits of the step that stand for bytes of the run (all
    // but in its last step); `next_continuation`: in steps of 64 bits, the
    // continuation bytes of the step after this one (none after the last),
    // where this step's last lead bytes find theirs. A run of steps of
    // fewer than 64 bits is one step.
    void add(const StepMasks& m, std::uint64_t next_continuation, const char* bytes, std::uint64_t kept,
             const VouchedLeads& leads) {
        const std::uint64_t high = m.high & kept;
        const std::uint64_t lead = high & m.lead;
        const std::uint64_t continuation = high ^ lead;
        const auto after = [&](unsigned k) {  // bit i: byte i + k continues a character
            if constexpr (width == 64) return continuation >> k * bits | next_continuation << (width - k * bits);
            return continuation >> k * bits;
        };
        const std::uint64_t three = lead & m.three_bytes;
        const std::uint64_t four = three & m.four_bytes;
        const std::uint64_t one_after = after(1), two_after = one_after & after(2);
        const std::uint64_t whole = (lead & ~three & one_after) | (three & ~four & two_after) |
                                    (four & two_after & after(3));
        const std::uint64_t by_character = whole & (m.no_low_four ^ m.high_four);  // or not vouched at all
        const std::uint64_t by_lead = whole ^ by_character;
        fewer_bits_ += static_cast<unsigned>(std::popcount(by_lead) + std::popcount(by_lead & m.high_four));
        if (by_character != 0)
            add_characters(by_character, three, four, reinterpret_cast<const unsigned char*>(bytes), leads);
    }

    int beyond() const {
        if (looked_up_ >= VouchedLeads::not_vouched) return run_not_counted;
        return -static_cast<int>(fewer_bits_ / bits + fewer_);
    }

private:
    // One lookup a character, those of four bytes, three and two apart; a
    // byte's bits but the first left out. A character not vouched for adds
    // not_vouched, more than the counts of a step's bytes can sum to; the
    // bytes of a sequence that is not well-formed add nothing, as the
    // tables say.
    void add_characters(std::uint64_t by_character, std::uint64_t three, std::uint64_t four,
                        const unsigned char* bytes, const VouchedLeads& leads) {
        constexpr std::uint64_t first_bits = bits == 1 ? ~std::uint64_t{0} : 0x1111111111111111;
        const auto at = [bytes](std::uint64_t left) { return bytes + static_cast<unsigned>(std::countr_zero(left)) / bits; };
        const std::uint64_t first = by_character & first_bits;
        unsigned sum = 0;
        for (std::uint64_t left = first & four; left != 0; left &= left - 1) sum += leads.fewer_of_four(at(left));
        if ((first & ~four) != 0) {
            if (!leads.any_character()) {
                sum |= VouchedLeads::not_vouched;
            } else {
                for (std::uint64_t left = first & three & ~four; left != 0; left &= left - 1)
                    sum += leads.fewer_of_three(at(left));
                for (std::uint64_t left = first & ~three; left != 0; left &= left - 1)
                    sum += leads.fewer_of_two(at(left));
            }
        }
        looked_up_ |= sum;
        fewer_ += sum;
    }

    unsigned fewer_bits_ = 0;
    unsigned fewer_ = 0;      // of the characters looked up one by one
    unsigned looked_up_ = 0;  // their sums a step, ORed
};
#endif

#if SRCLIST_X86
[[SRCLIST_TARGET_AVX2]] inline std::uint64_t mask_avx2(__m256i hits) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

// The constants of a step, each one load: the lookup by high four bits in
// both halves, and the low four bits of every byte.
alignas(32) inline constexpr std::array<std::uint8_t, 32> by_high_bits_avx2 = [] {
    std::array<std::uint8_t, 32> both{};
    for (std::size_t i = 0; i < 32; ++i) both[i] = by_high_bits[i % 16];
    return both;
}();
alignas(32) inline constexpr std::array<std::uint8_t, 32> low_four_avx2 = [] {
    std::array<std::uint8_t, 32> all{};
    all.fill(0x0F);
    return all;
}();

[[SRCLIST_TARGET_AVX2]] inline __m256i load_avx2(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// What a step sees of the 32 bytes `v`.
struct LookupsAvx2 {
    __m256i by_high, by_low, low_four;
};

[[SRCLIST_TARGET_AVX2]] inline LookupsAvx2 lookups_avx2(const VouchedLeads& leads) {
    __m256i low_four = load_avx2(low_four_avx2.data());
    __asm__("" : "+x"(low_four));  // one load kept in one register, not built twice from its value
    return {load_avx2(by_high_bits_avx2.data()),
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(leads.by_low().data()))),
            low_four};
}

[[SRCLIST_TARGET_AVX2]] inline StepMasks masks_avx2(__m256i v, const LookupsAvx2& lookups) {
    const __m256i high_four = _mm256_and_si256(_mm256_srli_epi16(v, 4), lookups.low_four);
    const __m256i looked_up = _mm256_and_si256(_mm256_shuffle_epi8(lookups.by_high, high_four),
                                               _mm256_shuffle_epi8(lookups.by_low, _mm256_and_si256(v, lookups.low_four)));
    const __m256i no_low_four = _mm256_cmpeq_epi8(_mm256_and_si256(looked_up, lookups.low_four), _mm256_setzero_si256());
    // Bits 6, 5 and 4 of each byte moved to its top: a byte above 0x7F with
    // bit 6 set leads a character, a lead byte with bit 5 set leads three
    // bytes or more, and one with bits 5 and 4 set four or more.
    return {mask_avx2(v), mask_avx2(_mm256_add_epi8(v, v)), mask_avx2(_mm256_slli_epi16(v, 2)),
            mask_avx2(_mm256_slli_epi16(v, 3)), mask_avx2(_mm256_cmpgt_epi8(looked_up, lookups.low_four)),
            mask_avx2(no_low_four)};
}

// The masks of the 64 bytes at `bytes`, from two loads.
[[SRCLIST_TARGET_AVX2]] inline StepMasks masks64_avx2(const char* bytes, const LookupsAvx2& lookups) {
    const StepMasks m = masks_avx2(load_avx2(bytes), lookups);
    const StepMasks m2 = masks_avx2(load_avx2(bytes + 32), lookups);
    return {m.high | m2.high << 32,           m.lead | m2.lead << 32,
            m.three_bytes | m2.three_bytes << 32, m.four_bytes | m2.four_bytes << 32,
            m.high_four | m2.high_four << 32, m.no_low_four | m2.no_low_four << 32};
}

// A run longer than 32 bytes, in steps of 64, each step's masks made one
// step ahead for the continuation bytes of the step before.
[[SRCLIST_TARGET_AVX2]] [[gnu::noinline]] inline int count_long_run_avx2(const char* run,
                                                                                 std::size_t length,
                                                                                 const VouchedLeads& leads) {
    const LookupsAvx2 lookups = lookups_avx2(leads);
    const auto kept_from = [length](std::size_t at) {
        return length - at >= 64 ? ~std::uint64_t{0} : ~std::uint64_t{0} >> (64 - (length - at));
    };
    RunCount<64, 1> count;
    StepMasks m = masks64_avx2(run, lookups);
    for (std::size_t at = 0; at < length; at += 64) {
        StepMasks next{};
        std::uint64_t next_continuation = 0;
        if (at + 64 < length) {
            next = masks64_avx2(run + at + 64, lookups);
            next_continuation = next.high & ~next.lead & kept_from(at + 64);
        }
        count.add(m, next_continuation, run + at, kept_from(at), leads);
        m = next;
    }
    return count.beyond();
}

// A run of up to 32 bytes, not all ASCII, in one step.
[[SRCLIST_TARGET_AVX2]] inline int count_step_avx2(const char* run, std::size_t length,
                                                                  const VouchedLeads& leads) {
    RunCount<32, 1> count;
    count.add(masks_avx2(load_avx2(run), lookups_avx2(leads)), 0, run,
              _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(length)), leads);
    return count.beyond();
}

// Most runs before a tab end within 32 bytes, and are counted in one step
// (many of them ASCII, told by their first mask alone). Most of the longer
// ones are code around a string, whose bytes above 0x7F lie within 32:
// the ASCII bytes before and after add no columns and break no character,
// so only the bytes from the first above 0x7F to the last are counted,
// in one step where they fit.
[[SRCLIST_TARGET_AVX2]] inline int count_by_leads_avx2(const char* run, std::size_t length, const VouchedLeads& leads) {
    if (length <= 32) {
        if ((mask_avx2(load_avx2(run)) & _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(length))) == 0) return 0;
        return count_step_avx2(run, length, leads);
    }
    if (length > 64) return count_long_run_avx2(run, length, leads);
    const auto head = static_cast<std::uint32_t>(mask_avx2(load_avx2(run)));
    const auto tail = static_cast<std::uint32_t>(mask_avx2(load_avx2(run + length - 32)));
    if ((head | tail) == 0) return 0;
    const std::size_t first = head != 0 ? static_cast<unsigned>(std::countr_zero(head))
                                        : length - 32 + static_cast<unsigned>(std::countr_zero(tail));
    const std::size_t end = tail != 0 ? length - static_cast<unsigned>(std::countl_zero(tail))
                                      : 32 - static_cast<unsigned>(std::countl_zero(head));
    if (end - first <= 32) return count_step_avx2(run + first, end - first, leads);
    return count_long_run_avx2(run, length, leads);
}
#endif


}  // namespace srclist::runs
