// The count of a run's columns by its lead bytes, in AVX2 (32 bytes a step,
// utf8_runs_step.hpp) and NEON (16); elsewhere only an ASCII run is counted
// here.
#include "kernels/utf8_runs.hpp"

#include <bit>

#include "kernels/kernel_sets.hpp"
#include "kernels/swar.hpp"
#include "kernels/utf8_runs_step.hpp"
#include "kernels/vector_code.hpp"

namespace srclist {
namespace {

using namespace runs;

// Where there is no vector code for the count: only an ASCII run is
// counted here, eight bytes a word.
int count_ascii(const char* run, std::size_t length, const VouchedLeads&) {
    std::uint64_t bytes = 0;
    std::size_t at = 0;
    for (; at + 8 <= length; at += 8) bytes |= swar::load_in_memory_order(run + at);
    if (at < length) bytes |= swar::load_in_memory_order(run + at) & ~std::uint64_t{0} >> (64 - 8 * (length - at));
    return (bytes & swar::every_byte(0x80)) == 0 ? 0 : run_not_counted;
}

#if SRCLIST_NEON
// NEON has no movemask: a narrowing shift keeps four bits of each byte,
// 64 bits for 16 bytes.
std::uint64_t nibble_mask(uint8x16_t hits) {
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(hits), 4)), 0);
}

// The masks of the 16 bytes at `bytes`.
StepMasks masks_neon(const char* bytes, uint8x16_t by_high, uint8x16_t by_low) {
    const uint8x16_t low_four = vdupq_n_u8(0x0F);
    const uint8x16_t v = vld1q_u8(reinterpret_cast<const std::uint8_t*>(bytes));
    const uint8x16_t high_four = vshrq_n_u8(v, 4);
    const uint8x16_t looked_up = vandq_u8(vqtbl1q_u8(by_high, high_four), vqtbl1q_u8(by_low, vandq_u8(v, low_four)));
    return {nibble_mask(vcgeq_u8(v, vdupq_n_u8(0x80))),          nibble_mask(vcgeq_u8(v, vdupq_n_u8(0xC0))),
            nibble_mask(vcgeq_u8(v, vdupq_n_u8(0xE0))),          nibble_mask(vcgeq_u8(v, vdupq_n_u8(0xF0))),
            nibble_mask(vcgtq_u8(looked_up, low_four)), nibble_mask(vceqzq_u8(vandq_u8(looked_up, low_four)))};
}

// Each step's masks made one step ahead, for the continuation bytes of the
// step before.
int count_by_leads_neon(const char* run, std::size_t length, const VouchedLeads& leads) {
    const uint8x16_t by_high = vld1q_u8(by_high_bits.data());
    const uint8x16_t by_low = vld1q_u8(leads.by_low().data());
    const auto kept_from = [length](std::size_t at) {
        return length - at >= 16 ? ~std::uint64_t{0} : ~std::uint64_t{0} >> (64 - 4 * (length - at));
    };
    RunCount<16, 4> count;
    StepMasks m = masks_neon(run, by_high, by_low);
    for (std::size_t at = 0; at < length; at += 16) {
        StepMasks next{};
        std::uint64_t next_continuation = 0;
        if (at + 16 < length) {
            next = masks_neon(run + at + 16, by_high, by_low);
            next_continuation = next.high & ~next.lead & kept_from(at + 16);
        }
        count.add(m, next_continuation, run + at, kept_from(at), leads);
        m = next;
    }
    return count.beyond();
}
#endif

}  // namespace

const KernelSet<CountRun> count_run_plain = {"plain", 0, count_ascii};
#if SRCLIST_X86
const KernelSet<CountRun> count_run_avx2 = {"avx2", needs::avx2, count_by_leads_avx2};
#endif
#if SRCLIST_NEON
const KernelSet<CountRun> count_run_neon = {"neon", 0, count_by_leads_neon};
#endif

}  // namespace srclist
