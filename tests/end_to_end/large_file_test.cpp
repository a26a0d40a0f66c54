// The real program on a file of more than 2 GiB, past the offsets that 32
// bits hold: on a 32-bit processor it is opened, read to its end and listed
// only with 64-bit file offsets. The file is a hole, which lists as empty
// lines (each read of 159 NULs is one), then a few lines of text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "expected_listing.hpp"
#include "process.hpp"
#include "sparse_file.hpp"

namespace srclist::test {
namespace {

// The listing of `empty` empty lines and then `last`, 55 lines a page.
std::string listing_after_empty_lines(std::int64_t empty, const std::vector<std::string>& last) {
    constexpr int per_page = 55;
    const std::vector<std::string> full_page(per_page);
    std::string listing;
    int number = 1;
    for (; empty >= per_page; empty -= per_page) listing += page("BIG.C", static_cast<std::int16_t>(number++), full_page);
    std::vector<std::string> lines(static_cast<std::size_t>(empty));
    lines.insert(lines.end(), last.begin(), last.end());
    return listing + page("BIG.C", static_cast<std::int16_t>(number), lines) + "\f";
}

TEST(LargeFile, ListsAFileOfMoreThan2GiB) {
    const Scratch scratch = sparse_file_scratch();
    if (const std::string why = make_sparse_file(scratch.path("big.c"), two_gib, "\nalpha\nbeta\n"); !why.empty())
        GTEST_SKIP() << why;
    const ScopedEnvironment locale("LC_ALL", "C");
    const Outcome outcome = scratch.run({"big.c"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");

    // The hole's last read runs on to the line feed after it; the page
    // numbers wrap at 16 bits long before the end.
    const std::string expected = listing_after_empty_lines(two_gib / 159 + 1, {"alpha", "beta"});
    ASSERT_EQ(outcome.printer.size(), expected.size());
    const std::size_t tail = 300;
    EXPECT_EQ(outcome.printer.substr(expected.size() - tail), expected.substr(expected.size() - tail));
    EXPECT_TRUE(outcome.printer == expected);
}

}  // namespace
}  // namespace srclist::test
