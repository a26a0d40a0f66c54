// UTF-8 characters: which bytes make one, and where a read may end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kernels/kernel_sets.hpp"
#include "listing/utf8.hpp"
#include "listing/utf8_widths.hpp"
#include "utf8_locale.hpp"
#include "each_level.hpp"

namespace srclist {
namespace {

class Utf8WidthsWithEachCount : public test::WithEachSet<CountRun> {};
SRCLIST_EACH_SET(Utf8WidthsWithEachCount, CountRun, count_run_sets);

// The bytes, followed by the bytes a decision may look at.
std::string padded(const std::string& bytes) { return bytes + std::string(utf8_lookahead, '\0'); }

// The bytes that a count of widths may read past a run's end.
constexpr std::size_t width_read_ahead = 63;

TEST(Utf8Char, TakesWellFormedSequencesAndNothingElse) {
    const struct {
        std::string bytes;
        std::size_t length;
        std::uint32_t code;
    } cases[] = {
        {"a", 1, 0},
        {"\xC2\x80", 2, 0x80},
        {"\xDF\xBF", 2, 0x7FF},
        {"\xE0\xA0\x80", 3, 0x800},
        {"\xED\x9F\xBF", 3, 0xD7FF},
        {"\xEE\x80\x80", 3, 0xE000},
        {"\xEF\xBF\xBF", 3, 0xFFFF},
        {"\xF0\x90\x80\x80", 4, 0x10000},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\xC0\x80", 1, 0},          // overlong
        {"\xC1\xBF", 1, 0},          // overlong
        {"\xE0\x9F\xBF", 1, 0},      // overlong
        {"\xF0\x8F\xBF\xBF", 1, 0},  // overlong
        {"\xED\xA0\x80", 1, 0},      // a surrogate
        {"\xF4\x90\x80\x80", 1, 0},  // past U+10FFFF
        {"\xF5\x80\x80\x80", 1, 0},
        {"\xFF", 1, 0},
        {"\x80", 1, 0},              // a stray continuation
        {"\xE1\x80", 1, 0},          // cut short by the end
        {"\xE1\x80" "A", 1, 0},      // cut short by a letter
        {"\xF0\x9F\x98\n", 1, 0},    // and by a line feed
        {std::string("\xC3\0", 2), 1, 0},
    };
    for (const auto& c : cases) {
        const std::string bytes = padded(c.bytes);
        const Utf8Char character = utf8_char_at(bytes.data());
        EXPECT_EQ(character.length, c.length) << testing::PrintToString(c.bytes);
        if (c.length > 1) {
            EXPECT_EQ(character.code, c.code) << testing::PrintToString(c.bytes);
        }
    }
}

// The read that would take 159 bytes, here 6: it ends before a character
// that crosses its end, and nowhere else.
TEST(Utf8ReadEnd, EndsBeforeACharacterThatWouldCrossTheLimit) {
    constexpr std::size_t limit = 6;
    const struct {
        std::string bytes;
        std::size_t end;
    } cases[] = {
        {"abcdefgh", 6},
        {"abcde\xC3\xA9z", 5},
        {"abcd\xC3\xA9z", 6},
        {"abc\xE4\xB8\xADz", 6},
        {"abcd\xE4\xB8\xADz", 4},
        {"abcde\xE4\xB8\xADz", 5},
        {"abc\xF0\x9F\x98\x80z", 3},
        {"abcde\xF0\x9F\x98\x80", 5},
        {"abcde\xE1\x80" "A", 6},    // not a character: its bytes stay in the read
        {"abcd\xE1\x80" "A", 6},
        {"abcde\xED\xA0\x80", 6},    // a surrogate
        {"abcde\x80\x80", 6},
        {"abc\xC3\xA9\xC3\xA9", 5},
    };
    for (const auto& c : cases) {
        const std::string bytes = padded(c.bytes);
        EXPECT_EQ(utf8_read_end(bytes.data(), limit), c.end) << testing::PrintToString(c.bytes);
    }
}

TEST(Utf8Widths, AreWcwidthsWithUnprintableAsOne) {
    const test::Utf8Locale locale;
    ASSERT_TRUE(locale.set());
    Utf8Widths widths(count_run_plain.code);
    for (int round = 0; round < 2; ++round) {  // asked, then kept
        EXPECT_EQ(widths.width(0xE9), 1);
        EXPECT_EQ(widths.width(0x4E2D), 2);
        EXPECT_EQ(widths.width(0x301), 0);
        EXPECT_EQ(widths.width(0x200B), 0);
        EXPECT_EQ(widths.width(0x85), 1);  // a C1 control: unprintable
        EXPECT_EQ(widths.width(0x1F600), 2);
        EXPECT_EQ(widths.width(0x4E2D + 512), 2);  // the same place in the table as U+4E2D
    }
    const std::string text = "a\xC3\xA9\xE4\xB8\xAD" "e\xCC\x81\xE1\x80" "b" + std::string(width_read_ahead, '\0');
    EXPECT_EQ(widths.columns_beyond_bytes(text.data(), 0, text.size() - width_read_ahead), -1 - 1 - 2);
}

// Every character, alone and in runs, with each kind of code for runs:
// the count is wcwidth()'s, also where a block of 64 holds several widths
// (combining marks, U+200B, the Hangul medial vowels, the C1 controls),
// and asked twice, so that the second time the answers kept are used and,
// with vector code, the lead bytes learned from the first are vouched for.
TEST_P(Utf8WidthsWithEachCount, CountEveryCharacterAsWcwidthDoes) {
    const KernelSet<CountRun>* set = GetParam();
    const test::Utf8Locale locale;
    ASSERT_TRUE(locale.set());
    const auto expected = [](std::uint32_t code, std::size_t length) {
        return utf8_width(code) - static_cast<int>(length);
    };
    Utf8Widths widths(set->code);
    for (int round = 0; round < 2; ++round) {
        std::string run;
        int run_beyond = 0;
        for (std::uint32_t code = 0x80; code <= 0x10FFFF; ++code) {
            if (code >= 0xD800 && code <= 0xDFFF) continue;
            char bytes[4 + width_read_ahead] = {};
            const std::size_t length = encode_utf8(code, bytes);
            const int beyond = widths.columns_beyond_bytes(bytes, 0, length);
            if (beyond != expected(code, length)) {
                ADD_FAILURE() << "U+" << std::hex << code << " at " << set->level;
                break;
            }
            if (code < 0x20000) {
                run.append(bytes, length).append(code % 5 == 0 ? "a" : "");
                run_beyond += beyond;
            }
        }
        // In runs of up to 159 bytes, as before a tab.
        int counted = 0;
        for (std::size_t from = 0; from < run.size();) {
            std::size_t to = std::min(from + 150, run.size());
            while (to < run.size() && (run[to] & 0xC0) == 0x80) ++to;
            const std::string piece = run.substr(from, to - from) + std::string(width_read_ahead, '\0');
            counted += widths.columns_beyond_bytes(piece.data(), 0, to - from);
            from = to;
        }
        EXPECT_EQ(counted, run_beyond) << set->level;
    }
}

TEST_P(Utf8WidthsWithEachCount, CountBytesOutsideCharactersAsOneColumnEach) {
    const KernelSet<CountRun>* set = GetParam();
    const test::Utf8Locale locale;
    ASSERT_TRUE(locale.set());
    const struct {
        std::string bytes;
        int beyond;
    } cases[] = {
        {"\xE4\xB8" "A", 0},             // cut short
        {"\xE4\xB8\xE4\xB8\xAD", -1},  // cut short by the next character
        {"\xC3" "A\xC3\xA9", -1},
        {"\x80\xBF\xA9", 0},            // stray continuations
        {"\xC0\x80\xC1\xBF", 0},        // overlong
        {"\xE0\x80\x80\xE0\x9F\xBF", 0},
        {"\xED\xA0\x80\xED\xBF\xBF", 0},  // surrogates
        {"\xF0\x8F\xBF\xBF\xF4\x90\x80\x80", 0},
        {"\xF5\x80\xFF\xFE", 0},
        {"\xCC\x81\xCC", -2},           // a mark, then a lead byte at the end
        {"\xE4\xB8\xAD\xE4", -1},
    };
    Utf8Widths widths(set->code);
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            const std::string bytes = c.bytes + std::string(width_read_ahead, '\0');
            EXPECT_EQ(widths.columns_beyond_bytes(bytes.data(), 0, c.bytes.size()), c.beyond)
                << testing::PrintToString(c.bytes) << " at " << set->level;
        }
    }
}

TEST(EncodeUtf8, WritesEveryLength) {
    for (const std::uint32_t code : {0x41u, 0xE9u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
        std::string bytes(4 + utf8_lookahead, '\0');
        const std::size_t length = encode_utf8(code, bytes.data());
        const Utf8Char character = utf8_char_at(bytes.data());
        EXPECT_EQ(character.length, length) << code;
        if (length > 1) {
            EXPECT_EQ(character.code, code);
        }
    }
}

}  // namespace
}  // namespace srclist
