// The search for the bytes the listing must look at, on both sides of the
// 16- and 64-byte steps it takes, with the vector code and the plain one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernels/byte_marks.hpp"
#include "kernels/kernel_sets.hpp"
#include "each_level.hpp"

using namespace std::string_literals;

namespace srclist {
namespace {

class MarkSets : public test::WithEachSet<MarkSet> {};
SRCLIST_EACH_SET(MarkSets, MarkSet, mark_sets);

// The text, its sentinel line feed and the bytes a load may read past it.
std::string padded(std::string text) {
    text += '\n';
    return text + std::string(mark_word_span - 1, '\0');
}

std::vector<std::size_t> all_marks(const std::string& text, bool mark_tabs, const KernelSet<MarkSet>* set,
                                   bool mark_high = false) {
    const std::string bytes = padded(text);
    ByteMarks marks(bytes.data(), set->code.by[mark_tabs][mark_high]);
    std::vector<std::size_t> found;
    for (std::size_t from = 0;;) {
        const std::size_t at = marks.next(from);
        found.push_back(at);
        if (at == text.size()) return found;
        from = at + 1;
    }
}

TEST_P(MarkSets, FindsEachMarkedByteWhereverItStands) {
    const KernelSet<MarkSet>* set = GetParam();
    // Neighbours one off each marked byte, and with the top bit set; CR and
    // Ctrl-Z are gone before this search and count as plain bytes.
    constexpr std::string_view near = "\x01\x08\x0B\x0C\x0D\x19\x1A\x1B\x80\x89\x8A\xFF";
    for (const char marked : {'\0', '\t', '\n'}) {
        for (const std::size_t at : {0u, 1u, 15u, 16u, 63u, 64u, 65u, 127u, 200u}) {
            std::string text;
            for (std::size_t i = 0; i < at; ++i) text += near[i % near.size()];
            text += marked;
            text += "xy";
            EXPECT_EQ(all_marks(text, true, set), (std::vector<std::size_t>{at, at + 3}))
                << set->level << " " << int{marked} << " at " << at;
        }
    }
}

// Every byte value at every place of a word of marks, with each path and each set
// of marked bytes: the plain path tests eight bytes a word, so a false mark
// would come from a neighbour.
TEST_P(MarkSets, MarksEveryByteValueRightAtEveryPlace) {
    const KernelSet<MarkSet>* set = GetParam();
    for (const bool mark_tabs : {true, false}) {
        for (const bool mark_high : {false, true}) {
            for (std::size_t start = 0; start < mark_word_span; ++start) {
                std::string text(start, 'x');
                for (int value = 0; value < 256; ++value) text += static_cast<char>(value);
                std::vector<std::size_t> expected;
                for (std::size_t at = 0; at < text.size(); ++at) {
                    const char c = text[at];
                    const bool high = (static_cast<unsigned char>(c) & 0x80) != 0;
                    if (c == '\n' || c == '\0' || (mark_tabs && c == '\t') || (mark_high && high))
                        expected.push_back(at);
                }
                expected.push_back(text.size());
                EXPECT_EQ(all_marks(text, mark_tabs, set, mark_high), expected)
                    << set->level << " " << start << (mark_tabs ? " with tabs" : "") << (mark_high ? " and high bytes" : "");
            }
        }
    }
}

TEST_P(MarkSets, MarksTabsOnlyWhenTheyAreExpanded) {
    const KernelSet<MarkSet>* set = GetParam();
    const std::string text = "a\tb\0c\nd\t"s;
    EXPECT_EQ(all_marks(text, true, set), (std::vector<std::size_t>{1, 3, 5, 7, 8})) << set->level;
    EXPECT_EQ(all_marks(text, false, set), (std::vector<std::size_t>{3, 5, 8})) << set->level;
}

TEST(ByteMarks, SkipsWordsAndSearchesFromBeforeTheMarkLastFound) {
    std::string text(500, 'x');
    for (const std::size_t at : {3u, 130u, 131u, 256u, 400u}) text[at] = '\n';
    const std::string bytes = padded(text);
    ByteMarks marks(bytes.data(), runnable<MarkSet>(mark_sets).back()->code.by[true][false]);
    EXPECT_EQ(marks.next(4), 130u);    // a word of marks passed over
    EXPECT_EQ(marks.next(4), 130u);
    EXPECT_EQ(marks.next(132), 256u);
    EXPECT_EQ(marks.next(257), 400u);
    EXPECT_EQ(marks.next(380), 400u);  // a read that ended before the mark last found
    EXPECT_EQ(marks.next(401), 500u);  // the sentinel
}

}  // namespace
}  // namespace srclist
