// The step for short lines against a plain reading of what it takes: the
// lines before the first NUL (or tab), as many as the page has room for,
// with CR LF for each line feed; in every kind of code, with stretches
// that put line feeds, stops and the count's end in every place.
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

Expected expected(std::string_view stretch, bool tabs, std::uint32_t most) {
    Expected result;
    std::string line;
    for (std::size_t i = 0; i < stretch.size() && result.lines < most; ++i) {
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
        std::array<char, 2 * short_lines_stretch + 16> out;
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
    const struct {
        std::string stretch;
        std::uint32_t most;
    } cases[] = {
        {std::string(64, '\n'), 64},         // 64 empty lines: all of it
        {std::string(64, '\n'), 63},         // the count ends one short
        {std::string(64, '\n'), 1},
        {std::string(64, '\n'), 0},          // a full page takes nothing
        {std::string(63, 'a') + "\n", 9},    // the longest line a stretch holds
        {std::string(64, 'a'), 9},           // no line ends here
        {tiny, 9},
        {tiny, 2},                           // stops after the empty line
        {"a\n\tb\n" + std::string(59, 'y'), 9},     // a tab stops it when expanded
        {std::string("a\nb\0c\n", 6) + std::string(58, 'z'), 9},
        {std::string("\0\n", 2) + std::string(62, '\n'), 64},  // a NUL first: nothing
        {"\r\x1A\f\x80\xFF\n" + std::string(58, '\n'), 64},   // other bytes are plain
    };
    for (const auto& c : cases) expect_listed_as_expected(GetParam(), c.stretch, c.most);
}

// Line feeds in every pattern of each 8 bytes, stops anywhere, the count
// anywhere.
TEST_P(ShortLinesSets, MatchesThePlainReadingOnRandomStretches) {
    corpus::Random random(17);
    static constexpr char bytes[] = {'\n', '\n', '\n', 'a', 'b', '\t', '\0', '\r', '\xFF'};
    for (int round = 0; round < 4000; ++round) {
        std::string stretch(short_lines_stretch, ' ');
        const std::size_t kinds = round % 3 == 0 ? std::size(bytes) : 5;  // most without stops
        for (char& c : stretch) c = bytes[random.below(kinds)];
        expect_listed_as_expected(GetParam(), stretch, static_cast<std::uint32_t>(random.below(70)));
    }
}

}  // namespace
}  // namespace srclist
