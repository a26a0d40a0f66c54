// The listing against the byte-at-a-time reading of the same rules, on large
// generated sources of every kind and under settings that reach every
// branch: tabs kept, stops that wrap or lie below column 1, a page a line,
// and page limits met only when the line count wraps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture.hpp"
#include "each_level_listing.hpp"
#include "generated_corpus.hpp"
#include "listing/listing.hpp"
#include "reference_listing.hpp"
#include "utf8_locale.hpp"

namespace srclist {
namespace {

class AtEachLevelMatchesReference : public test::AtEachLevel {};
SRCLIST_AT_EACH_LEVEL(AtEachLevelMatchesReference);

using test::ReferenceListing;

// Stops 300 apart lie beyond the columns whose spaces are looked up in a
// table, so they take the search.
const Settings settings_to_try[] = {
    {4, 55}, {0, 55}, {8, 1}, {1, 0}, {-3, -1}, {3000, 55}, {300, 4464}, {2, 32767},
};

using test::listed;

std::string reference(const std::string& source, Settings settings) {
    return ReferenceListing(source, "PROG.C", settings.tab_width, settings.max_lines,
                            settings.charset == Charset::utf8)
        .list();
}

Settings in_utf8(Settings settings) {
    settings.charset = Charset::utf8;
    return settings;
}

TEST_P(AtEachLevelMatchesReference, OnEveryKindOfSourceAndSetting) {
    const SimdLevel level = GetParam();
    for (const corpus::KindName& kind : corpus::kind_names) {
        const std::string source = test::generated(kind.kind, 1 << 20);
        for (const Settings settings : settings_to_try) {
            const std::string expected = reference(source, settings);
            // Large buffers, as the program has, at every level; and odd
            // small ones that cut reads, runs and tab expansions anywhere.
            EXPECT_TRUE(listed(source, settings, 128 * 1024, 128 * 1024, level) == expected)
                << kind.name << " -T" << settings.tab_width << " -L" << settings.max_lines << " " << level.name();
            EXPECT_TRUE(listed(source, settings, 97, test::least_output + 61, level) == expected)
                << kind.name << " -T" << settings.tab_width << " -L" << settings.max_lines << " small buffers";
            // Many block ends, and an output buffer that is often nearly full.
            EXPECT_TRUE(listed(source, settings, 1000, test::least_output + 6000, level) == expected)
                << kind.name << " -T" << settings.tab_width << " -L" << settings.max_lines << " short blocks";
        }
    }
}

// Tabs that turn into tens of thousands of spaces, and columns that wrap.
TEST(MatchesReference, WhenTabsReachFarStops) {
    const std::string source = test::generated(corpus::Kind::dense_tabs, 16 * 1024);
    for (const Settings settings : {Settings{-32768, 55}, Settings{4464, 2}}) {
        const std::string expected = reference(source, settings);
        EXPECT_TRUE(listed(source, settings, 128 * 1024, 128 * 1024) == expected) << settings.tab_width;
        EXPECT_TRUE(listed(source, settings, 97, test::least_output + 61) == expected)
            << settings.tab_width << " small buffers";
    }
}

TEST(MatchesReference, WhenACtrlZEndsTheDataAnywhere) {
    const std::string source = test::generated(corpus::Kind::random_bytes, 64 * 1024, 7);
    for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{158}, std::size_t{159},
                                 std::size_t{4095}, std::size_t{40000}}) {
        const std::string cut = source.substr(0, at) + "\x1A" + "never listed\n" + source;
        for (const Settings settings : {Settings{4, 55}, Settings{0, 3}}) {
            EXPECT_TRUE(listed(cut, settings, 128 * 1024, 128 * 1024) == reference(cut, settings)) << at;
            EXPECT_TRUE(listed(cut, settings, 13, test::least_output + 5) == reference(cut, settings))
                << at << " small buffers";
        }
    }
}

// Every length of a run of spaces from 1 to 64 and beyond, made by single
// tabs and by runs of tabs at every column, and plain runs of every length
// around the sizes of the fixed copies; in whole blocks and in reads of one
// byte, through the vector code and the plain one.
TEST_P(AtEachLevelMatchesReference, OnEveryLengthOfRunAroundTheFixedCopies) {
    const SimdLevel level = GetParam();
    std::string source;
    const auto put = [&source](std::size_t count, char c) { source.append(count, c); };
    for (std::size_t column = 1; column <= 70; ++column) {
        for (const std::size_t tabs : {1u, 2u, 3u, 8u, 9u, 64u, 159u}) {
            put(column - 1, 'a');
            put(tabs, '\t');
            source += "|\n";
        }
    }
    for (std::size_t length = 0; length <= 200; ++length) {
        put(length, 'b');
        put(1, '\n');
        put(length, 'c');
        put(1, '\t');
        put(length % 70, 'd');
        put(1, '\n');
        put(1, '\t');
        put(length, 'e');
        put(1, '\0');
        put(length, 'f');
        put(1, '\n');
    }
    for (std::int16_t width = 1; width <= 66; ++width) {
        const Settings settings{width, 55};
        const std::string expected = reference(source, settings);
        EXPECT_TRUE(listed(source, settings, 128 * 1024, 128 * 1024, level) == expected)
            << "-T" << width << " " << level.name();
        EXPECT_TRUE(listed(source, settings, 1, test::least_output + 61, level) == expected)
            << "-T" << width << " reads of a byte";
    }
    for (const std::int16_t width : {std::int16_t{100}, std::int16_t{300}, std::int16_t{0}, std::int16_t{-32768}}) {
        const Settings settings{width, 55};
        EXPECT_TRUE(listed(source, settings, 128 * 1024, 128 * 1024, level) == reference(source, settings)) << "-T" << width;
    }
}

// Stops past the table of 16 whose columns lie 32,768 and more from those
// of the table: -T-3277 puts its last stop at -32767 + 16 * 3277 - 3277,
// so the tab after "a" moves the column by more than 15 bits hold (taken
// to 15 bits, the listing of "\ta\tX\n" is twice as long as it should be).
TEST_P(AtEachLevelMatchesReference, WhenFarStopsLie32768Apart) {
    const SimdLevel level = GetParam();
    const std::string source = "\ta\tX\n\t\tb\t\tc\n" + std::string(20, 'x') + "\t\ty\n";
    for (const std::int16_t width : {std::int16_t{-3277}, std::int16_t{-2185}, std::int16_t{-4681},
                                     std::int16_t{-32767}, std::int16_t{32767}}) {
        const Settings settings{width, 55};
        const std::string expected = reference(source, settings);
        EXPECT_TRUE(listed(source, settings, 128 * 1024, 128 * 1024, level) == expected)
            << "-T" << width << " " << level.name();
    }
}

// A Ctrl-Z ends the data however a carriage return stands after it, in
// every block and at every level: nothing after it is looked at.
TEST_P(AtEachLevelMatchesReference, WhenACarriageReturnFollowsACtrlZ) {
    const SimdLevel level = GetParam();
    for (const std::string& source : {std::string("\x1A\r"), std::string("\x1A\r\n"), std::string("ab\x1A\rcd\r\n"),
                                      std::string("a\r\nb\x1A\r\r\n") + std::string(100, '\r'),
                                      std::string(40, 'x') + "\x1A\r" + std::string(40, 'y')}) {
        const std::string expected = reference(source, {4, 55});
        EXPECT_EQ(listed(source, {4, 55}, 128 * 1024, 128 * 1024, level), expected)
            << testing::PrintToString(source) << " " << level.name();
        EXPECT_EQ(listed(source, in_utf8({4, 55}), 128 * 1024, 128 * 1024, level),
                  reference(source, in_utf8({4, 55})))
            << testing::PrintToString(source) << " " << level.name();
    }
}

// Tabs to far stops, more spaces in one read than its room holds, then a
// run of letters longer than one store in the same read: the room must be
// there again after the spaces, wherever in the buffer they end. Output
// buffers 40 bytes apart put the second read's start at every place the
// first read can leave it (with -T2100 the listing once stored past the
// printer's buffer where only 80 of them do).
TEST(MatchesReference, WhenALongRunFollowsTabsToFarStops) {
    const std::string line = std::string(37, 'a') + "\t\t\t\t\t" + std::string(154, 'b') + "\n";
    const std::string source = line + line + line;
    const Settings settings{2100, 55};
    const std::string expected = reference(source, settings);
    for (std::size_t output = test::least_output; output < test::least_output + 11000; output += 40)
        EXPECT_TRUE(listed(source, settings, 128 * 1024, output) == expected) << "output buffer " << output;
}

// Runs of tabs of every length that end at every place around the 159th
// character, where a read must cut the run.
TEST_P(AtEachLevelMatchesReference, WhenARunOfTabsMeetsThe159thCharacter) {
    const SimdLevel level = GetParam();
    std::string source;
    for (std::size_t before = 140; before <= 160; ++before) {
        for (std::size_t run = 1; run <= 9; ++run)
            source += std::string(before, 'a') + std::string(run, '\t') + "xyz\n";
    }
    for (const Settings settings : {Settings{4, 55}, Settings{1, 55}, Settings{-32768, 55}}) {
        const std::string expected = reference(source, settings);
        EXPECT_TRUE(listed(source, settings, 128 * 1024, 128 * 1024, level) == expected)
            << "-T" << settings.tab_width << " " << level.name();
    }
}

// -T32 on a line that begins with a tab: exactly 32 spaces.
TEST_P(AtEachLevelMatchesReference, WhenATabMakesThirtyTwoSpaces) {
    const SimdLevel level = GetParam();
    const std::string source = "\tx\n\t\ty\n";
    const std::string expected = reference(source, {32, 55});
    EXPECT_NE(expected.find(std::string(32, ' ') + "x\r\n"), std::string::npos);
    EXPECT_EQ(listed(source, {32, 55}, 128 * 1024, 128 * 1024, level), expected) << level.name();
}

// Short lines make the next block go in stretches of plain lines; there each
// other kind of read must end a stretch where it stands: a tab, a NUL, a read
// of 159 characters, a line longer than that, an empty line, a page end, a
// block end.
TEST_P(AtEachLevelMatchesReference, WhenShortLinesMeetEveryOtherKindOfRead) {
    const SimdLevel level = GetParam();
    std::string source;
    for (int i = 0; i < 3000; ++i) source += i % 3 == 0 ? "\n" : "xy\n";
    const std::string others[] = {"\tb", std::string("c\0d", 3), std::string(159, 'e'), std::string(200, 'f'), ""};
    for (int i = 0; i < 400; ++i) {
        source.append("a").append(std::to_string(i)).append("\n");
        if (i % 7 == 0) source += others[static_cast<std::size_t>(i / 7) % std::size(others)] + "\n";
    }
    for (int i = 0; i < 3000; ++i) source += "z\n";
    for (const Settings settings : {Settings{4, 7}, Settings{0, 55}, Settings{4, 1}, Settings{8, 0}}) {
        const std::string expected = reference(source, settings);
        for (const std::size_t block : {std::size_t{1000}, std::size_t{4099}, std::size_t{128 * 1024}}) {
            EXPECT_TRUE(listed(source, settings, block, 128 * 1024, level) == expected)
                << "-T" << settings.tab_width << " -L" << settings.max_lines << " blocks of " << block;
            EXPECT_TRUE(listed(source, settings, block, test::least_output + 5000, level) == expected)
                << "-T" << settings.tab_width << " -L" << settings.max_lines << " blocks of " << block << " "
                << level.name();
        }
    }
}

// A block that ends at every place around a line of 159 characters or more
// that follows short lines: the line must still print as 159 characters
// and the rest, wherever the block cut it. First the case as a pipe gave
// it: 500 short lines in one read, 421 more and 158 characters of the long
// line in the next, its last 42 characters in the third.
TEST_P(AtEachLevelMatchesReference, WhenABlockEndsAnywhereAroundALongLineAfterShortLines) {
    const SimdLevel level = GetParam();
    std::string exact;
    for (int i = 0; i < 921; ++i) exact += "x\n";
    exact += std::string(200, 'a') + "\n";
    const std::string expected_exact = reference(exact, {4, 55});
    const test::Capture piped = test::capture(test::reads_sized(exact, {1000, 1000}));
    EXPECT_EQ(piped.printed, expected_exact);

    for (const std::size_t prefix : {0u, 1u, 31u, 63u}) {  // where the long line falls within 64 bytes
        std::string source(prefix, 'p');
        for (int i = 0; i < 1200; ++i) source += i % 5 == 0 ? "\n" : "x\n";
        const std::size_t long_line = source.size();
        source += std::string(230, 'a') + "\n";
        for (int i = 0; i < 300; ++i) source += "y\n";
        const Settings settings{4, 55};
        const std::string expected = reference(source, settings);
        for (std::size_t end = long_line - 70; end <= long_line + 240; ++end) {
            const std::size_t first = std::min<std::size_t>(1000, end);
            const test::Capture cut =
                test::capture(test::reads_sized(source, {first, end - first, 100}), settings, {}, level);
            ASSERT_TRUE(cut.printed == expected) << "block ends " << end - long_line << " from the long line";
        }
    }
}

// Runs of 1 to 16 tabs that start at every place of a word of 64 marks, so
// that some end inside it, at its end, or go on into the next word, after
// ASCII and after a character of two bytes, and before a letter, the line
// feed or a NUL; as bytes and as characters.
TEST_P(AtEachLevelMatchesReference, WhenARunOfTabsStartsAnywhereInAWordOfMarks) {
    const SimdLevel level = GetParam();
    const test::Utf8Locale locale;
    ASSERT_TRUE(locale.set());
    for (const std::string prefix : {"abcde", "ab\xC3\xA9" "d"}) {
        std::string source;
        for (std::size_t run = 1; run <= 16; ++run) {
            for (std::size_t place = 0; place < 64; ++place) {
                const std::size_t filler = (place + 128 - (source.size() + prefix.size()) % 64) % 64;
                if (filler > 0) source += std::string(filler - 1, 'y') + "\n";
                source += prefix + std::string(run, '\t') + (place % 3 == 0 ? "z\n" : place % 3 == 1 ? "\n" : std::string("\0z\n", 3));
            }
        }
        for (const Settings bytes : {Settings{4, 55}, Settings{1, 55}, Settings{300, 55}}) {
            for (const Settings settings : {bytes, in_utf8(bytes)}) {
                EXPECT_TRUE(listed(source, settings, 128 * 1024, 128 * 1024, level) == reference(source, settings))
                    << prefix << " -T" << settings.tab_width << " " << level.name();
            }
        }
    }
}

// UTF-8 text, and every kind of sequence whole, cut short or ill-formed,
// read as characters; and the same sources read as bytes give the listing
// of bytes (the test above has them too).
TEST_P(AtEachLevelMatchesReference, InUtf8OnEveryKindOfSourceAndSetting) {
    const SimdLevel level = GetParam();
    const test::Utf8Locale locale;
    ASSERT_TRUE(locale.set());
    for (const corpus::KindName& kind : corpus::kind_names) {
        const std::string source = test::generated(kind.kind, 256 * 1024, 3);
        for (const Settings bytes : {Settings{4, 55}, Settings{0, 55}, Settings{8, 1}, Settings{-3, -1},
                                     Settings{3000, 55}, Settings{2, 32767}}) {
            const Settings settings = in_utf8(bytes);
            const std::string expected = reference(source, settings);
            const std::string name = std::string(kind.name) + " -T" + std::to_string(settings.tab_width);
            EXPECT_TRUE(listed(source, settings, 128 * 1024, 128 * 1024, level) == expected)
                << name << " " << level.name();
            EXPECT_TRUE(listed(source, settings, 97, test::least_output + 61, level) == expected)
                << name << " small buffers";
            EXPECT_TRUE(listed(source, settings, 1000, test::least_output + 6000, level) == expected)
                << name << " short blocks";
        }
    }
}

// A character of every length, whole and cut short, ending at every byte
// around the 159th and the end of a block, after a tab and before one,
// with a NUL before it or not.
TEST_P(AtEachLevelMatchesReference, InUtf8WhereACharacterMeetsTheEndOfARead) {
    const SimdLevel level = GetParam();
    const test::Utf8Locale locale;
    ASSERT_TRUE(locale.set());
    const std::string pieces[] = {"\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xCC\x81", "\xE1\x80",
                                  "\xF0\x9F\x98", "\xED\xA0\x80", "\xC0\xAF", "\x80\x80", "\xF4\x90\x80\x80"};
    std::string source;
    for (const std::string& piece : pieces) {
        for (std::size_t before = 150; before <= 160; ++before) {
            for (const std::string& after : {std::string("A\n"), std::string("\tz\n"), std::string("\n"),
                                             std::string(200, 'b') + "\n", piece + piece + "\n"}) {
                source.append(before, 'a').append(piece).append(after);
                source.append(1, '\t').append(before - 1, 'c').append(piece).append(after);
                source.append(before - 3, 'd').append(1, '\0').append("e").append(piece).append(after);
            }
        }
    }
    for (const Settings bytes : {Settings{4, 55}, Settings{0, 7}}) {
        const Settings settings = in_utf8(bytes);
        const std::string expected = reference(source, settings);
        for (const std::size_t block : {std::size_t{1}, std::size_t{157}, std::size_t{160}, std::size_t{4096}}) {
            EXPECT_TRUE(listed(source, settings, block, 128 * 1024, level) == expected) << "blocks of " << block;
            EXPECT_TRUE(listed(source, settings, block, test::least_output + 5000, level) == expected)
                << "blocks of " << block << " " << level.name();
        }
        EXPECT_TRUE(listed(source, bytes, 128 * 1024, 128 * 1024, level) == reference(source, bytes)) << "as bytes";
    }
}

// A lead byte cut short by the byte after it, at every place of the run
// before a tab: the run is counted a character at a time, the lead byte
// one column, at every level.
TEST_P(AtEachLevelMatchesReference, InUtf8WhereALeadByteIsCutShortBeforeATab) {
    const SimdLevel level = GetParam();
    const test::Utf8Locale locale;
    ASSERT_TRUE(locale.set());
    std::string source;
    for (std::size_t before = 0; before <= 70; ++before)
        source.append("\xC3\xA9\t").append(before, 'a').append("\xC3" "b\tX\n");
    const Settings settings = in_utf8({4, 55});
    const std::string expected = reference(source, settings);
    EXPECT_TRUE(listed(source, settings, 128 * 1024, 128 * 1024, level) == expected) << level.name();
}

// The first byte above 0x7F of a region at every place of a read: after
// tabs, in the read's last 7 bytes, after tabs at far stops, and before a
// tab whose run began in an earlier word of marks or in the same one.
// Each region is walked as ASCII up to that byte and as characters on.
TEST_P(AtEachLevelMatchesReference, InUtf8WhereARegionMeetsItsFirstCharacter) {
    const SimdLevel level = GetParam();
    const test::Utf8Locale locale;
    ASSERT_TRUE(locale.set());
    const std::string pieces[] = {"\xC3\xA9", "\xE4\xB8\xAD", "\xCC\x81", "\x80"};
    std::string source;
    for (std::size_t before = 0; before <= 160; ++before) {
        for (const std::string_view pattern : {"ab\tc", "abcdefgh"}) {
            std::string ascii;
            for (std::size_t i = 0; i < before; ++i) ascii += pattern[i % pattern.size()];
            const std::string& piece = pieces[before % std::size(pieces)];
            source.append("q\tr\n").append(ascii).append(piece).append(before % 70, 'x').append("\ty\n");
        }
    }
    for (const Settings bytes : {Settings{4, 55}, Settings{3000, 55}, Settings{0, 7}}) {
        const Settings settings = in_utf8(bytes);
        const std::string expected = reference(source, settings);
        for (const std::size_t block : {std::size_t{61}, std::size_t{200}, std::size_t{4096}}) {
            EXPECT_TRUE(listed(source, settings, block, test::least_output + 61, level) == expected)
                << "blocks of " << block << " -T" << bytes.tab_width << " " << level.name();
        }
    }
}

}  // namespace
}  // namespace srclist
