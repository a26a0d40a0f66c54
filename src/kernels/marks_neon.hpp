// The marks of 64 bytes from NEON's compares, shared by the marks and the
// short lines. NEON has no movemask: each hit keeps the bit of its place
// among 8 bytes, and three rounds of pairwise additions sum each 8 into
// one byte, in order.
#pragma once

#include <cstdint>

#include "kernels/vector_code.hpp"

#if SRCLIST_NEON
namespace srclist {

// The hits of 4 times 16 bytes (each byte all ones or zero) as 64 bits,
// bit i for byte i.
inline std::uint64_t gather_neon(const uint8x16_t (&hits)[4]) {
    const uint8x16_t place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    uint8x16_t quarter[4];
    for (unsigned i = 0; i < 4; ++i) quarter[i] = vandq_u8(hits[i], place);
    const uint8x16_t halves = vpaddq_u8(vpaddq_u8(quarter[0], quarter[1]), vpaddq_u8(quarter[2], quarter[3]));
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(halves, halves)), 0);
}

}  // namespace srclist
#endif
