// The listing loop over in-memory sources: pages, lines, the text-stream
// rules of the input and the 159-character reads.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <optional>
#include <vector>

#include "capture.hpp"
#include "expected_listing.hpp"
#include "listing/listing.hpp"

using namespace std::string_literals;

namespace srclist {
namespace {

using test::joined;
using test::numbered_lines;
using test::page;

using test::listed;

TEST(Listing, PrintsPagesOfMaxLinesWithHeadersAndFormFeeds) {
    EXPECT_EQ(listed("alpha\nbeta\n"), page("PROG.C", 1, {"alpha", "beta"}) + "\f");
    EXPECT_EQ(listed(""), "\f");

    const auto lines = numbered_lines(1, 120);
    EXPECT_EQ(listed(joined(lines)),
              page("PROG.C", 1, numbered_lines(1, 55)) + page("PROG.C", 2, numbered_lines(56, 55)) +
                  page("PROG.C", 3, numbered_lines(111, 10)) + "\f");

    Settings three;
    three.max_lines = 3;
    EXPECT_EQ(listed(joined(numbered_lines(1, 3)), three), page("PROG.C", 1, numbered_lines(1, 3)) + "\f");
    EXPECT_EQ(listed(joined(numbered_lines(1, 4)), three),
              page("PROG.C", 1, numbered_lines(1, 3)) + page("PROG.C", 2, {"line 4"}) + "\f");

    Settings one;
    one.max_lines = 1;
    EXPECT_EQ(listed("a\nb\n", one), page("PROG.C", 1, {"a"}) + page("PROG.C", 2, {"b"}) + "\f");
}

TEST(Listing, MaxLinesOfZeroOrBelowIsMetOnlyWhenTheCountWraps) {
    for (const int max_lines : {0, -1, -65}) {
        Settings settings;
        settings.max_lines = static_cast<std::int16_t>(max_lines);
        EXPECT_EQ(listed(joined(numbered_lines(1, 300)), settings), page("PROG.C", 1, numbered_lines(1, 300)) + "\f");
    }
    // With -1 the count meets the limit at line 65,535; the next line starts page 2.
    Settings settings;
    settings.max_lines = -1;
    const std::string printed = listed(std::string(65536, '\n'), settings);
    const std::string second_header = "\fPROG.C" + std::string(33, ' ') + "Page 2\r\n\r\n\r\n";
    EXPECT_EQ(printed.find(second_header), page("PROG.C", 1, {}).size() + 65535 * 2);
    EXPECT_TRUE(printed.ends_with(second_header + "\r\n\f"));
}

TEST(Listing, ReadsTheSourceAsATextStream) {
    const struct {
        std::string source;
        std::vector<std::string> lines;
    } cases[] = {
        {"alpha\r\nbeta\r\n", {"alpha", "beta"}},     // CR LF ends a line as LF does
        {"al\rpha\n\r\r\nbeta", {"alpha", "", "beta"}},  // a CR vanishes wherever it stands
        {"last line without newline", {"last line without newline"}},
        {"a\nb\x1A" "c\nnever printed\n", {"a", "b"}},  // Ctrl-Z ends the data
        {"ab\0cd\nef\n"s, {"ab", "ef"}},               // a NUL ends the line's text
        {"\0abc\n"s, {""}},
        {"form\ffeed\n\f\n", {"form\ffeed", "\f"}},     // no new page, byte kept
        {"\x01\x7F\x80\xFF\x1B[0m\n", {"\x01\x7F\x80\xFF\x1B[0m"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listed(c.source), page("PROG.C", 1, c.lines) + "\f") << c.source;
    }
    EXPECT_EQ(listed("\x1A" "after\n"), "\f");
    EXPECT_EQ(listed("\r\r\r"), "\f");  // carriage returns alone are no line
}

TEST(Listing, TakesAtMost159CharactersARead) {
    const std::string a159(159, 'a');
    const struct {
        std::string source;
        std::vector<std::string> lines;
    } cases[] = {
        {std::string(158, 'a') + "\n", {std::string(158, 'a')}},
        {a159 + "\n", {a159, ""}},
        {std::string(200, 'b') + "\n", {std::string(159, 'b'), std::string(41, 'b')}},
        {a159 + a159, {a159, a159}},
        {std::string(100, 'c') + "\r\r" + std::string(59, 'c') + "\r\n", {std::string(159, 'c'), ""}},
        // Characters after a NUL still count towards the 159.
        {"x\0"s + std::string(200, 'y') + "\n", {"x", std::string(43, 'y')}},
        {std::string(158, 'd') + "\0"s + "\n", {std::string(158, 'd'), ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(listed(c.source), page("PROG.C", 1, c.lines) + "\f");
}

TEST(Listing, TurnsTabsIntoSpacesWithinTheRead) {
    const struct {
        std::int16_t tab_width;
        std::string source;
        std::vector<std::string> lines;
    } cases[] = {
        {4, "a\tb\n", {"a   b"}},
        {4, "\t\tx\tyz\t!\n", {"        x   yz  !"}},
        {4, "ab\r\tc\n", {"ab  c"}},            // the dropped CR takes no column
        {4, "x\0\ty\n"s, {"x"}},                  // nothing after a NUL
        {8, "\tint i;\n\t\treturn;\n", {"        int i;", "                return;"}},
        {0, "\ta\tb\n", {"\ta\tb"}},
        {-3, "\ta\tb\n", {"ab"}},
        {1, std::string(20, '\t') + "x\n", {std::string(15, ' ') + "x"}},
        // A tab counts as one character of the 159 however many spaces it writes.
        {4, std::string(159, '\t') + "\n", {std::string(60, ' '), ""}},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.tab_width = c.tab_width;
        EXPECT_EQ(listed(c.source, settings), page("PROG.C", 1, c.lines) + "\f") << c.source;
    }
}

TEST(Listing, OutputDoesNotDependOnHowTheSourceIsCutOrBuffered) {
    std::string source;
    for (int i = 0; i < 400; ++i) {
        source += std::string(static_cast<std::size_t>(i * 7 % 230), static_cast<char>('a' + i % 26));
        source += "\t\r\0\n"s.substr(static_cast<std::size_t>(i % 4));
    }
    Settings settings;
    settings.max_lines = 7;
    const std::string whole = listed(source, settings, source.size(), 1 << 20);
    for (const std::size_t block : {1u, 2u, 3u, 16u, 158u, 159u, 160u, 4096u}) {
        for (const std::size_t buffer : {test::least_output, test::least_output + 1, test::least_output + 7}) {
            EXPECT_EQ(listed(source, settings, block, buffer), whole) << block << " " << buffer;
            EXPECT_EQ(listed(source, settings, block, buffer, SimdLevel{}), whole) << block << " " << buffer;
        }
    }
}

TEST(Listing, PageNumbersWrapIn16Bits) {
    Settings one;
    one.max_lines = 1;
    const std::string printed = listed(std::string(65537, '\n'), one);
    auto header = [](std::string_view number) {
        return "PROG.C" + std::string(33, ' ') + "Page " + std::string(number) + "\r\n\r\n\r\n";
    };
    EXPECT_NE(printed.find("\f" + header("32767")), std::string::npos);
    EXPECT_NE(printed.find("\f" + header("-32768")), std::string::npos);
    EXPECT_NE(printed.find("\f" + header("0")), std::string::npos);
    // Page 65,537 is numbered 1 again and, like page 1, has no form feed.
    EXPECT_TRUE(printed.ends_with("\r\n" + header("1") + "\r\n\f"));
    // Every head of the 65,537, in order, at the best level and the plain one.
    std::string every;
    for (int number = 1; number <= 65537; ++number) every += page("PROG.C", wrap16(number), {""});
    every += "\f";
    EXPECT_TRUE(printed == every);
    EXPECT_TRUE(listed(std::string(65537, '\n'), one, 4096, 1 << 20, SimdLevel{}) == every);
}

// A failed read ends the listing as the end of the file does: the read in
// progress is printed as a line, then the closing form feed.
TEST(ListSource, EndsTheListingAtAFailedRead) {
    const struct {
        std::vector<std::string> blocks;
        std::string printed;
    } cases[] = {
        {{"alpha\non"}, page("PROG.C", 1, {"alpha", "on"}) + "\f"},
        {{"alpha\n"}, page("PROG.C", 1, {"alpha"}) + "\f"},
        {{"al", "pha\r", "\ton"}, page("PROG.C", 1, {"alpha   on"}) + "\f"},
        {{}, "\f"},
    };
    for (const auto& c : cases) {
        std::size_t reads = 0;
        const SourceReader fails_after_blocks = [&](std::span<char> buffer) -> std::ptrdiff_t {
            if (reads == c.blocks.size()) return -1;
            const std::string& block = c.blocks[reads++];
            std::copy(block.begin(), block.end(), buffer.begin());
            return static_cast<std::ptrdiff_t>(block.size());
        };
        for (const std::size_t output : {test::least_output, test::least_output + 16}) {
            reads = 0;
            const test::Capture captured = test::capture(fails_after_blocks, {}, {4096, output});
            EXPECT_EQ(captured.result, ListResult::read_failed);
            EXPECT_EQ(captured.printed, c.printed) << c.blocks.size() << " blocks, buffer " << output;
        }
    }
}

TEST(ListSource, StopsAtAFailedWrite) {
    const ListingTitle title{};  // its text matters not here
    std::array<char, min_input_buffer> input;
    std::vector<char> output(test::least_output);
    int writes = 0;
    TextOutput broken(output, [&writes](std::string_view) { return ++writes < 2; });
    const SourceReader endless = [](std::span<char> buffer) {
        std::fill(buffer.begin(), buffer.end(), '\n');
        return static_cast<std::ptrdiff_t>(buffer.size());
    };
    std::optional<Utf8Widths> widths;
    EXPECT_EQ(list_source(endless, {input, widths}, title, {}, broken, best_level()), ListResult::write_failed);
    EXPECT_EQ(writes, 2);  // nothing more is asked of a printer that has failed
}

}  // namespace
}  // namespace srclist
