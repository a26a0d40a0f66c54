// The source as regions of whole reads: each region is the read carried
// from the one before and the next block, decoded, with the sentinel line
// feed and the zero bytes a load may read behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture.hpp"
#include "listing/source_blocks.hpp"
#include "each_level.hpp"

namespace srclist {
namespace {

class SourceBlocksWithEachDecode : public test::WithEachSet<DecodeCode> {};
SRCLIST_EACH_SET(SourceBlocksWithEachDecode, DecodeCode, decode_sets);

// The text of a region with what follows it checked.
std::string text_of(const SourceBlocks::Region& region) {
    const char* after = region.text.data() + region.text.size();
    EXPECT_EQ(after[0], '\n');
    for (std::size_t i = 1; i < SourceBlocks::tail_room; ++i) EXPECT_EQ(after[i], '\0') << i;
    return std::string(region.text);
}

TEST_P(SourceBlocksWithEachDecode, PutsTheCarriedReadInFrontOfTheNextBlock) {
    const KernelSet<DecodeCode>* set = GetParam();
    const std::string source = "one\r\ntwo\nthr" "ee\nfour";
    std::vector<char> buffer(SourceBlocks::min_buffer + 8);
    const SourceReader read = test::reads_sized(source, {9, 5});
    SourceBlocks blocks(read, buffer, set->code);

    SourceBlocks::Region region = blocks.next();
    EXPECT_EQ(text_of(region), "one\ntwo\n");  // the carriage return dropped
    EXPECT_FALSE(region.last);
    blocks.carry(region.text.substr(region.text.size()));

    region = blocks.next();
    EXPECT_EQ(text_of(region), "three");
    blocks.carry(region.text.substr(3));  // "ee", unfinished

    region = blocks.next();
    EXPECT_EQ(text_of(region), "ee\nfour");  // the rest, 9 bytes at most a read
    EXPECT_FALSE(region.last);
    blocks.carry(region.text.substr(3));

    region = blocks.next();
    EXPECT_EQ(text_of(region), "four");
    EXPECT_TRUE(region.last);
    EXPECT_FALSE(region.read_failed);
}

TEST(SourceBlocks, EndsAtACtrlZAndTellsOfAFailedRead) {
    std::vector<char> buffer(SourceBlocks::min_buffer + 100);
    const SourceReader read = test::reads_of("ab\x1A" "cd", 100);
    SourceBlocks blocks(read, buffer, decode_plain.code);
    const SourceBlocks::Region region = blocks.next();
    EXPECT_EQ(text_of(region), "ab");
    EXPECT_TRUE(region.last);
    EXPECT_FALSE(region.read_failed);

    const SourceReader fails = [](std::span<char>) -> std::ptrdiff_t { return -1; };
    SourceBlocks failing(fails, buffer, decode_plain.code);
    const SourceBlocks::Region failed = failing.next();
    EXPECT_EQ(text_of(failed), "");
    EXPECT_TRUE(failed.last);
    EXPECT_TRUE(failed.read_failed);
}

// The longest read that can be carried fits in front of any block: here
// the smallest buffer, whose blocks are one byte each.
TEST(SourceBlocks, CarriesTheLongestUnfinishedRead) {
    const std::string source = std::string(SourceBlocks::carry_room, 'u') + "\n";
    std::vector<char> buffer(SourceBlocks::min_buffer);
    const SourceReader read = test::reads_of(source, source.size());
    SourceBlocks blocks(read, buffer, decode_plain.code);
    std::vector<std::string> whole_reads;
    for (SourceBlocks::Region region = blocks.next(); !region.last; region = blocks.next()) {
        const bool unfinished = region.text.find('\n') == std::string_view::npos;
        if (!unfinished) whole_reads.push_back(text_of(region));
        blocks.carry(region.text.substr(unfinished ? 0 : region.text.size()));
    }
    EXPECT_EQ(whole_reads, std::vector<std::string>{source});
}

}  // namespace
}  // namespace srclist
