// The step for short lines against a plain reading of what it takes: the
// lines before the first NUL (or tab), as many as the page has room for,
// up to the first of its words of 64 bytes that holds no line feed, with
// CR LF for each line feed; in every kind of code, with stretches that put
// line feeds, stops and the count's end in every place.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "corpus.hpp"
#include "kernels/kernel_sets.hpp"
#include "kernels/short_lines.hpp"
#include "each_level.hpp"

namespace srclist {
namespace {

class ShortLinesSets : public test::WithEachSet<ShortLinesSet> {};
SRCLIST_EACH_SET(ShortLinesSets, ShortLinesSet, short_lines_sets);

struct Expected {
    std::string printed;
    std::uint32_t read = 0;
    std::uint32_t lines = 0;
};

constexpr std::size_t stretch_size = short_lines_stretch * short_lines_windows;

// Whether the word of 64 bytes at `from` holds a line feed before any stop.
bool feeds_a_line(std::string_view stretch, std::size_t from, bool tabs) {
    for (const char c : stretch.substr(from, short_lines_stretch)) {
        if (c == '\0' || (tabs && c == '\t')) return false;
        if (c == '\n') return true;
    }
    return false;
}

Expected expected(std::string_view stretch, bool tabs, std::uint32_t most) {
    Expected result;
    std::string line;
    for (std::size_t i = 0; i < stretch.size() && result.lines < most; ++i) {
        if (i % short_lines_stretch == 0 && !feeds_a_line(stretch, i, tabs)) break;
        const char c = stretch[i];
        if (c == '\0' || (tabs && c == '\t')) break;
        if (c != '\n') {
            line += c;
            continue;
        }
        result.printed += line + "\r\n";
        line.clear();
        result.read = static_cast<std::uint32_t>(i + 1);
        ++result.lines;
    }
    return result;
}

void expect_listed_as_expected(const KernelSet<ShortLinesSet>* set, std::string_view stretch, std::uint32_t most) {
    for (const bool tabs : {true, false}) {
        std::array<char, 2 * stretch_size + short_lines_overshoot> out;
        out.fill('?');
        const ShortLines taken = set->code.by_tabs[tabs](stretch.data(), out.data(), most);
        const Expected want = expected(stretch, tabs, most);
        ASSERT_EQ(taken.read, want.read) << set->level << " tabs " << tabs << " most " << most;
        ASSERT_EQ(taken.lines, want.lines) << set->level << " most " << most;
        EXPECT_EQ(std::string_view(out.data(), taken.read + taken.lines), want.printed)
            << set->level << " tabs " << tabs << " most " << most;
    }
}

TEST_P(ShortLinesSets, TakesTheLinesBeforeTheFirstStopAndWithinTheCount) {
    const std::string tiny = "a\n\nbc\n" + std::string(58, 'x');
    const std::string no_feed(short_lines_stretch, 'q');  // a second word the lines do not reach
    const struct {
        std::string stretch;
        std::uint32_t most;
    } cases[] = {
        {std::string(64, '\n') + no_feed, 64},         // 64 empty lines: all of it
        {std::string(64, '\n') + no_feed, 63},         // the count ends one short
        {std::string(64, '\n') + no_feed, 1},
        {std::string(64, '\n') + no_feed, 0},          // a full page takes nothing
        {std::string(63, 'a') + "\n" + no_feed, 9},    // the longest line the first word holds
        {std::string(128, 'a'), 9},                    // no line ends here
        {std::string(64, 'a') + "b\n" + no_feed.substr(2), 9},  // nor in the first word
        {tiny + no_feed, 9},
        {tiny + no_feed, 2},                           // stops after the empty line
        {"a\n\tb\n" + std::string(59, 'y') + std::string(64, '\n'), 99},  // a tab stops it when expanded
        {std::string("a\nb\0c\n", 6) + std::string(58, 'z') + std::string(64, '\n'), 99},
        {std::string("\0\n", 2) + std::string(126, '\n'), 128},  // a NUL first: nothing
        {"\r\x1A\f\x80\xFF\n" + std::string(122, '\n'), 128},   // other bytes are plain
        // Both words: 128 empty lines, the count ending in the second.
        {std::string(128, '\n'), 128},
        {std::string(128, '\n'), 100},
        {std::string(128, '\n'), 64},                // ends with the first word
        // A line across the two words; a line from the first that the
        // second does not end; a stop in the second.
        {"a\n" + std::string(100, 'b') + "\n" + std::string(25, 'c'), 9},
        {"a\n" + std::string(126, 'b'), 9},
        {std::string(70, '\n') + "\td\n" + std::string(55, '\n'), 128},
        {std::string(70, '\n') + std::string("\0d\n", 3) + std::string(55, '\n'), 128},
        {std::string(63, '\n') + "\t" + std::string(64, '\n'), 128},  // a stop that ends the first word
    };
    for (const auto& c : cases) expect_listed_as_expected(GetParam(), c.stretch, c.most);
}

// Line feeds in every pattern of each 8 bytes, stops anywhere, the count
// anywhere.
TEST_P(ShortLinesSets, MatchesThePlainReadingOnRandomStretches) {
    corpus::Random random(17);
    static constexpr char bytes[] = {'\n', '\n', '\n', 'a', 'b', '\t', '\0', '\r', '\xFF'};
    for (int round = 0; round < 4000; ++round) {
        std::string stretch(stretch_size, ' ');
        const std::size_t kinds = round % 3 == 0 ? std::size(bytes) : 5;  // most without stops
        for (char& c : stretch) c = bytes[random.below(kinds)];
        expect_listed_as_expected(GetParam(), stretch, static_cast<std::uint32_t>(random.below(140)));
    }
}

}  // namespace
}  // namespace srclist
