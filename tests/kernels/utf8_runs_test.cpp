// The count of a run by its lead bytes and blocks: what it counts, on
// every kind of code, and what it leaves to the count a character at a
// time. (With the leads as the listing learns them: listing/utf8_runs_learned_test.cpp.)
#include <gtest/gtest.h>

#include <string>

#include "kernels/kernel_sets.hpp"
#include "kernels/utf8_runs.hpp"
#include "each_level.hpp"

namespace srclist {
namespace {

class CountRunSets : public test::WithEachSet<CountRun> {};
SRCLIST_EACH_SET(CountRunSets, CountRun, count_run_sets);

// As Utf8Widths learns them in C.UTF-8: é, Greek and Cyrillic one column
// fewer, CJK from U+4E00 one fewer, the combining marks from U+0300 two;
// and one character, hiragana あ, so that the table of characters is made
// (until then a sequence that is not well-formed is left to the count by
// character with every other that its lead does not vouch for).
VouchedLeads some_leads() {
    VouchedLeads leads;
    for (const int lead : {0xC3, 0xCE, 0xD0, 0xE4, 0xE6}) leads.vouch(static_cast<std::uint8_t>(lead), 1);
    leads.vouch(0xCC, 2);
    leads.vouch_character(0x3042, 1);
    return leads;
}

TEST_P(CountRunSets, CountsRunsOfVouchedCharactersAndNoOthers) {
    const KernelSet<CountRun>* set = GetParam();
    const std::string a31(31, 'a');
    const std::string cyrillic = [] {
        std::string s;
        for (int i = 0; i < 79; ++i) s += "\xD0\xB8";
        return s + "a";  // 159 bytes
    }();
    const struct {
        std::string run;
        int beyond;  // run_not_counted where the count leaves it
        bool ascii;
    } cases[] = {
        {"", 0, true},
        {"int x = 1;", 0, true},
        {std::string(100, 'b'), 0, true},
        {"Gr\xC3\xBC\xC3\x9F" "e", -2, false},
        {"\xE4\xB8\xAD\xE6\x96\x87", -2, false},
        {"e\xCC\x81", -2, false},  // a combining mark
        {a31 + "\xC3\xA9", -1, false},  // across two steps of 32
        {a31.substr(1) + "\xE4\xB8\xAD", -1, false},
        {a31 + "\xE4\xB8\xAD", -1, false},
        {cyrillic, -79, false},
        // Runs of 33 to 64 bytes: counted from their first byte above 0x7F
        // to their last where those lie within 32, else in one step of 64.
        {std::string(50, 'b'), 0, true},
        {a31.substr(11) + "\xC3\xA9" + a31.substr(11) + "\xE4\xB8\xAD", -2, false},
        {"\xC3\xA9" + a31 + a31.substr(20) + "\xE4\xB8\xAD", -2, false},
        // A byte of no well-formed character is one column.
        {a31 + "\xA9" "abc", 0, false},  // a stray continuation byte
        {a31 + "x\xE4\xB8", 0, false},  // cut short by the run's end
        {"\xA9" + a31 + "\xC3\xA9", -1, false},
        {"\xC3" "A", 0, false},  // cut short
        {"\xE4\xB8" "A", 0, false},
        {"a\xA9", 0, false},
        {"\xC3\xA9\xA9", -1, false},
        {"x\xC3", 0, false},
        {a31 + "\xE4\xB8", 0, false},
        {"\xC0\x80", 0, false},  // leads of no well-formed character
        {"\xC1\xBF\xF5\x80\x80\x80\xFF", 0, false},
        {"\xE0\x9F\xBF", 0, false},  // overlong
        {"\xED\xA0\x80", 0, false},  // a surrogate
        {"\xF0\x8F\xBF\xBF", 0, false},  // overlong
        {"\xF4\x90\x80\x80", 0, false},  // above U+10FFFF
        {"\xF0\x9F\x98" "a", 0, false},
        {"\xE0\xA0\x80", run_not_counted, false},  // leads vouched for by character alone
        {"\xED\x9F\xBF", run_not_counted, false},
        {"\xF0\x9F\x98\x80", run_not_counted, false},  // a block of four bytes not learned
        {"\xE2\x80\x94", run_not_counted, false},  // a lead not vouched for here
    };
    const VouchedLeads leads = some_leads();
    const CountRun count = set->code;
    const bool vector_code = count != count_run_plain.code;
    for (const auto& c : cases) {
        // The bytes after the run continue its characters, to be left alone.
        const std::string bytes = c.run + "\xA9\xA9" + std::string(63, '\0');
        const int expected = vector_code || c.ascii ? c.beyond : run_not_counted;
        EXPECT_EQ(count(bytes.data(), c.run.size(), leads), expected)
            << testing::PrintToString(c.run) << " at " << set->level;
    }
}

// A lead byte cut short, a stray continuation byte and whole characters of
// two and three bytes at every place of runs that span one to three steps:
// the last bytes of a step are checked as each other is, with the next
// step's continuation bytes.
TEST_P(CountRunSets, LooksAtEveryPlaceOfEveryStep) {
    const KernelSet<CountRun>* set = GetParam();
    const VouchedLeads leads = some_leads();
    const CountRun count = set->code;
    if (count == count_run_plain.code) return;  // it counts ASCII runs only
    for (std::size_t length = 1; length <= 70; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            const auto counted = [&](std::string_view piece) {
                std::string run(length + 64, '\0');
                for (std::size_t i = 0; i < length; ++i)
                    run[i] = i < at || i >= at + piece.size() ? 'a' : piece[i - at];
                return count(run.data(), length, leads);
            };
            const std::string where = std::string(set->level) + " length " + std::to_string(length) +
                                      " at " + std::to_string(at);
            EXPECT_EQ(counted("\xC3"), 0) << where;  // cut short by the next byte
            EXPECT_EQ(counted("\xA9"), 0) << where;
            EXPECT_EQ(counted("\xC3\xA9"), at + 1 < length ? -1 : 0) << where;
            EXPECT_EQ(counted("\xE4\xB8\xAD"), at + 2 < length ? -1 : 0) << where;
            EXPECT_EQ(counted("\xA9\xC3\xA9\xA9"), at + 2 < length ? -1 : 0) << where;
        }
    }
}

}  // namespace
}  // namespace srclist
