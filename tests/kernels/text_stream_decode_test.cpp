// The input text stream a block at a time: the data ends at a Ctrl-Z and
// carriage returns vanish, at every level of vector code.
#include <gtest/gtest.h>

#include <string>

#include "kernels/kernel_sets.hpp"
#include "kernels/text_stream_decode.hpp"
#include "each_level.hpp"

using namespace std::string_literals;

namespace srclist {
namespace {

class DecodeSets : public test::WithEachSet<DecodeCode> {};
SRCLIST_EACH_SET(DecodeSets, DecodeCode, decode_sets);

std::string decoded(std::string block, const KernelSet<DecodeCode>* set, bool* ended = nullptr) {
    const DecodedBlock result = decode_text_stream(block, set->code);
    if (ended != nullptr) *ended = result.data_ended;
    return block.substr(0, result.size);
}

// Carriage returns at every place of the 16-byte steps and in runs, and
// whole 64-byte steps of them with nothing kept.
std::string without_crs(const std::string& bytes) {
    std::string kept;
    for (const char c : bytes)
        if (c != '\r') kept += c;
    return kept;
}

TEST_P(DecodeSets, DropsEveryCarriageReturn) {
    const KernelSet<DecodeCode>* set = GetParam();
    std::vector<std::string> blocks = {"", "\r", "\r\r\r", "abc", "a\r\nb\r\n", std::string(40, '\r') + "z",
                                       std::string(130, '\r') + "z" + std::string(64, '\r') + "y\r"};
    for (std::size_t at = 0; at < 40; ++at) {
        std::string block;
        for (std::size_t i = 0; i < 70; ++i) block += static_cast<char>('a' + i % 26);
        block[at] = '\r';
        block[at + 17] = '\r';
        block[at + 18] = '\r';
        blocks.push_back(block);
    }
    std::string mixed;
    for (std::size_t i = 0; i < 1000; ++i) {
        const auto c = static_cast<char>(i % 251 + 1);
        mixed += i * 7919 % 5 == 0 ? '\r' : c == ctrl_z ? 'z' : c;
    }
    blocks.push_back(mixed);
    for (const std::string& block : blocks) {
        bool ended = true;
        EXPECT_EQ(decoded(block, set, &ended), without_crs(block)) << block;
        EXPECT_FALSE(ended);
    }
}

TEST_P(DecodeSets, EndsTheDataAtACtrlZ) {
    const KernelSet<DecodeCode>* set = GetParam();
    bool ended = false;
    EXPECT_EQ(decoded("ab\r\nc\x1A" "d\r\n\x1A", set, &ended), "ab\nc");
    EXPECT_TRUE(ended);
    EXPECT_EQ(decoded("\x1A" "abc", set, &ended), "");
    EXPECT_TRUE(ended);
    // A carriage return after the Ctrl-Z is past the data.
    EXPECT_EQ(decoded("\x1A\r", set, &ended), "") << set->level;
    EXPECT_TRUE(ended);
    EXPECT_EQ(decoded("ab\x1A\r\n", set, &ended), "ab") << set->level;
    EXPECT_TRUE(ended);
    EXPECT_EQ(decoded("\r\r\x1A\r", set, &ended), "");
    EXPECT_TRUE(ended);
    EXPECT_EQ(decoded("a\0b\x1B\x19"s, set, &ended), "a\0b\x1B\x19"s);  // nothing else changes
    EXPECT_FALSE(ended);
}

// A carriage return or a Ctrl-Z at every place of the 128-byte steps that
// look for the first of either, and neither at all.
TEST_P(DecodeSets, FindsTheFirstCarriageReturnOrCtrlZWhereverItStands) {
    const KernelSet<DecodeCode>* set = GetParam();
    const std::string plain(400, 'p');
    EXPECT_EQ(decoded(plain, set), plain);
    for (std::size_t at = 0; at < 300; ++at) {
        std::string with_cr = plain;
        with_cr[at] = '\r';
        with_cr[at + 50] = '\r';
        EXPECT_EQ(decoded(with_cr, set), without_crs(with_cr)) << at;
        std::string with_end = plain;
        with_end[at] = ctrl_z;
        bool ended = false;
        EXPECT_EQ(decoded(with_end, set, &ended), plain.substr(0, at)) << at;
        EXPECT_TRUE(ended);
    }
}

}  // namespace
}  // namespace srclist
