// The search for the bytes the listing cannot copy as they are, on both
// sides of the 16- and 64-byte steps it takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "special_bytes.hpp"

namespace srclist {
namespace {

// The index of the first special byte in `bytes`, or its size when none.
std::size_t find_special_byte(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); i += 64) {
        if (const std::uint64_t bits = special_byte_bits(bytes.data() + i, bytes.size() - i); bits != 0)
            return i + static_cast<std::size_t>(__builtin_ctzll(bits));
    }
    return bytes.size();
}

TEST(FindSpecialByte, FindsEachSpecialByteWhereverItStands) {
    for (const char special : {'\0', '\t', '\n', '\r', ctrl_z}) {
        for (const std::size_t at : {0u, 1u, 15u, 16u, 63u, 64u, 65u, 127u, 200u}) {
            // Neighbours one off each special byte, and with the top bit set.
            constexpr std::string_view near = "\x01\x08\x0B\x0C\x19\x1B\x80\x89\x8A\x8D\x9A\xFF";
            std::string bytes;
            for (std::size_t i = 0; i < at; ++i) bytes += near[i % near.size()];
            bytes += special;
            bytes += "\t\n";
            EXPECT_EQ(find_special_byte(bytes), at) << int{special} << " at " << at;
        }
    }
    EXPECT_EQ(find_special_byte(""), 0u);
    EXPECT_EQ(find_special_byte(std::string(300, 'x')), 300u);
}

TEST(SpecialByteScan, VisitsEverySpecialByteWithinTheLimits) {
    std::string block(500, 'x');
    const std::vector<std::size_t> specials = {0, 3, 63, 64, 130, 131, 255, 256, 499};
    for (const std::size_t at : specials) block[at] = '\n';
    SpecialByteScan scan(block);
    std::vector<std::size_t> found;
    for (std::size_t from = 0; from < block.size();) {
        const std::size_t next = scan.next(from, block.size());
        if (next == block.size()) break;
        found.push_back(next);
        from = next + 1;
    }
    EXPECT_EQ(found, specials);

    SpecialByteScan limited(block);
    EXPECT_EQ(limited.next(4, 50), 50u);     // none before the limit
    EXPECT_EQ(limited.next(50, 200), 63u);
    EXPECT_EQ(limited.next(132, 250), 250u);  // windows passed over, limit inside one
    EXPECT_EQ(limited.next(300, 500), 499u);
}

}  // namespace
}  // namespace srclist
