// The listing against the byte-at-a-time reading of the same rules, on large
// generated sources of every kind and under settings that reach every
// branch: tabs kept, stops that wrap or lie below column 1, a page a line,
// and page limits met only when the line count wraps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generated_corpus.hpp"
#include "listing.hpp"
#include "reference_listing.hpp"
#include "title.hpp"

namespace srclist {
namespace {

using test::ReferenceListing;

// Stops 300 apart lie beyond the columns whose spaces are looked up in a
// table, so they take the search.
const Settings settings_to_try[] = {
    {4, 55}, {0, 55}, {8, 1}, {1, 0}, {-3, -1}, {3000, 55}, {300, 4464}, {2, 32767},
};

// The whole source through list_source, with an input buffer of `input`
// bytes and an output buffer of `output`.
std::string listed(const std::string& source, Settings settings, std::size_t input, std::size_t output) {
    std::string printed;
    std::vector<char> out(output);
    TextOutput printer(out, [&printed](std::string_view bytes) {
        printed += bytes;
        return true;
    });
    std::size_t next = 0;
    const SourceReader read = [&](std::span<char> buffer) {
        const std::size_t n = std::min(buffer.size(), source.size() - next);
        source.copy(buffer.data(), n, next);
        next += n;
        return static_cast<std::ptrdiff_t>(n);
    };
    std::vector<char> in(input);
    EXPECT_EQ(list_source(read, in, make_listing_title("gen.c"), settings, printer), ListResult::listed);
    return printed;
}

std::string reference(const std::string& source, Settings settings) {
    return ReferenceListing(source, "GEN.C", settings.tab_width, settings.max_lines).list();
}

TEST(MatchesReference, OnEveryKindOfSourceAndSetting) {
    for (const corpus::KindName& kind : corpus::kind_names) {
        const std::string source = test::generated(kind.kind, 1 << 20);
        for (const Settings settings : settings_to_try) {
            const std::string expected = reference(source, settings);
            // Large buffers, as the program has, and odd small ones that cut
            // reads, runs and tab expansions anywhere.
            EXPECT_TRUE(listed(source, settings, 128 * 1024, 128 * 1024) == expected)
                << kind.name << " -T" << settings.tab_width << " -L" << settings.max_lines;
            EXPECT_TRUE(listed(source, settings, 97, 61) == expected)
                << kind.name << " -T" << settings.tab_width << " -L" << settings.max_lines << " small buffers";
            // Many block ends, and an output buffer that is often nearly full.
            EXPECT_TRUE(listed(source, settings, 1000, 6000) == expected)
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
        EXPECT_TRUE(listed(source, settings, 97, 61) == expected) << settings.tab_width << " small buffers";
    }
}

TEST(MatchesReference, WhenACtrlZEndsTheDataAnywhere) {
    const std::string source = test::generated(corpus::Kind::random_bytes, 64 * 1024, 7);
    for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{158}, std::size_t{159},
                                 std::size_t{4095}, std::size_t{40000}}) {
        const std::string cut = source.substr(0, at) + "\x1A" + "never listed\n" + source;
        for (const Settings settings : {Settings{4, 55}, Settings{0, 3}}) {
            EXPECT_TRUE(listed(cut, settings, 128 * 1024, 128 * 1024) == reference(cut, settings)) << at;
            EXPECT_TRUE(listed(cut, settings, 13, 5) == reference(cut, settings)) << at << " small buffers";
        }
    }
}

}  // namespace
}  // namespace srclist
