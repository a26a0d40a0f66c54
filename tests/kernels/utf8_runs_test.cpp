// The count of a run by its lead bytes and blocks: what it counts, on
// every kind of code, and what it leaves to the count a character at a
// time.
#include <gtest/gtest.h>

#include <string>

#include "kernels/levels.hpp"
#include "kernels/utf8_runs.hpp"
#include "listing/utf8.hpp"
#include "listing/utf8_widths.hpp"
#include "reference_listing.hpp"
#include "utf8_locale.hpp"

namespace srclist {
namespace {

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

TEST(CountRun, CountsRunsOfVouchedCharactersAndNoOthers) {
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
    for (const SimdLevel level : levels_present()) {
        const CountRun count = kernels_at(level, true).count_run;
        const bool vector_code = count != kernels_at(SimdLevel{}, true).count_run;
        for (const auto& c : cases) {
            // The bytes after the run continue its characters, to be left alone.
            const std::string bytes = c.run + "\xA9\xA9" + std::string(63, '\0');
            const int expected = vector_code || c.ascii ? c.beyond : run_not_counted;
            EXPECT_EQ(count(bytes.data(), c.run.size(), leads), expected)
                << testing::PrintToString(c.run) << " at " << level.name();
        }
    }
}

// A lead byte cut short, a stray continuation byte and whole characters of
// two and three bytes at every place of runs that span one to three steps:
// the last bytes of a step are checked as each other is, with the next
// step's continuation bytes.
TEST(CountRun, LooksAtEveryPlaceOfEveryStep) {
    const VouchedLeads leads = some_leads();
    for (const SimdLevel level : levels_present()) {
        const CountRun count = kernels_at(level, true).count_run;
        if (count == kernels_at(SimdLevel{}, true).count_run) continue;  // it counts ASCII runs only
        for (std::size_t length = 1; length <= 70; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                const auto counted = [&](std::string_view piece) {
                    std::string run(length + 64, '\0');
                    for (std::size_t i = 0; i < length; ++i)
                        run[i] = i < at || i >= at + piece.size() ? 'a' : piece[i - at];
                    return count(run.data(), length, leads);
                };
                const std::string where = std::string(level.name()) + " length " + std::to_string(length) +
                                          " at " + std::to_string(at);
                EXPECT_EQ(counted("\xC3"), 0) << where;  // cut short by the next byte
                EXPECT_EQ(counted("\xA9"), 0) << where;
                EXPECT_EQ(counted("\xC3\xA9"), at + 1 < length ? -1 : 0) << where;
                EXPECT_EQ(counted("\xE4\xB8\xAD"), at + 2 < length ? -1 : 0) << where;
                EXPECT_EQ(counted("\xA9\xC3\xA9\xA9"), at + 2 < length ? -1 : 0) << where;
            }
        }
    }
}

// The bytes of a run as the count reads them: the run, then bytes that
// would continue a character it cuts short.
int counted(CountRun count, const std::string& run, const VouchedLeads& leads) {
    const std::string bytes = run + "\xA9\xA9" + std::string(63, '\0');
    return count(bytes.data(), run.size(), leads);
}

// The 64 characters of a block: those of a lead of two bytes, or of a lead
// and second byte of three, that differ in their last byte.
std::string block(unsigned lead, unsigned second) {
    std::string characters;
    for (unsigned last = 0x80; last <= 0xBF; ++last) {
        characters += static_cast<char>(lead);
        if (lead >= 0xE0) characters += static_cast<char>(second);
        characters += static_cast<char>(last);
    }
    return characters;
}

// The columns beyond one a byte, as the reference reads them.
int reference_beyond(const std::string& run) {
    return test::ReferenceListing("", "", 4, 55, true).columns_of(run) - static_cast<int>(run.size());
}

// Leads and blocks as the listing learns them, from every character of two
// and three bytes met once. Then every block of every lead, of one width
// or not (0xE2's punctuation, 0xE3's kana, 0xEA's and 0xED's Hangul), is
// counted by the vector code exactly as the reference counts it, between
// ASCII and cut across steps anywhere; so are the blocks that hold no
// well-formed character (overlong after 0xE0, surrogates after 0xED, 0xC0
// and 0xC1), and a character cut short by the run's end.
TEST(CountRun, CountsEveryBlockAsTheReferenceDoesOnceLearned) {
    const test::Utf8Locale locale;
    ASSERT_TRUE(locale.set());
    Utf8Widths widths(kernels_at(SimdLevel{}, true).count_run);
    for (std::uint32_t code = 0x80; code < 0x10000; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        char bytes[3 + 63] = {};
        widths.columns_beyond_bytes(bytes, 0, encode_utf8(code, bytes));
    }
    const VouchedLeads& leads = widths.vouched();
    for (const SimdLevel level : levels_present()) {
        const CountRun count = kernels_at(level, true).count_run;
        const bool vector_code = count != kernels_at(SimdLevel{}, true).count_run;
        for (unsigned lead = 0xC0; lead <= 0xEF; ++lead) {
            for (unsigned second = 0x80; second <= (lead >= 0xE0 ? 0xBFu : 0x80u); ++second) {
                const std::string characters = block(lead, second);
                const std::string name = testing::PrintToString(characters.substr(0, 3)) + " at level " +
                                         std::string(level.name());
                const std::size_t length = lead >= 0xE0 ? 3 : 2;
                const std::string run = "x = \"" + characters + "\" " + characters.substr(0, 5 * length);
                if (!vector_code) {
                    EXPECT_EQ(counted(count, run, leads), run_not_counted) << name;
                    continue;
                }
                EXPECT_EQ(counted(count, run, leads), reference_beyond(run)) << name;
                for (std::size_t cut = 1; cut < length; ++cut) {
                    const std::string short_run = run.substr(0, run.size() - cut);
                    EXPECT_EQ(counted(count, short_run, leads), reference_beyond(short_run))
                        << name << " cut short by " << cut;
                }
            }
        }
    }
}

// A lead of blocks of several widths vouches only for the blocks learned:
// with the katakana from U+30C0 learned (and the blocks of 0xE3 before
// it, with its lead) and the Bopomofo from U+3100 not, a run of katakana
// counts, one with a Bopomofo letter in it does not until its block is
// learned too.
TEST(CountRun, LeavesABlockNotLearnedToTheCountByCharacter) {
    const test::Utf8Locale locale;
    ASSERT_TRUE(locale.set());
    Utf8Widths widths(kernels_at(SimdLevel{}, true).count_run);
    const std::string katakana = "\xE3\x83\x95\xE3\x83\xAB";  // フル
    const std::string with_bopomofo = katakana + "\xE3\x84\x85";  // ㄅ
    const auto learn = [&widths](const std::string& text) {
        const std::string bytes = text + std::string(63, '\0');
        return widths.columns_beyond_bytes(bytes.data(), 0, text.size());
    };
    EXPECT_EQ(learn(katakana), -2);
    for (const SimdLevel level : levels_present()) {
        const CountRun count = kernels_at(level, true).count_run;
        if (count == kernels_at(SimdLevel{}, true).count_run) continue;
        EXPECT_EQ(counted(count, katakana, widths.vouched()), -2);
        EXPECT_EQ(counted(count, with_bopomofo, widths.vouched()), run_not_counted);
    }
    EXPECT_EQ(learn(with_bopomofo), -3);
    for (const SimdLevel level : levels_present()) {
        const CountRun count = kernels_at(level, true).count_run;
        if (count != kernels_at(SimdLevel{}, true).count_run) {
            EXPECT_EQ(counted(count, with_bopomofo, widths.vouched()), -3);
        }
    }
}

// A lead of three bytes is learned a block at a time, as its characters
// are met, and vouched for as a whole once half its blocks are: then its
// other blocks are learned too. Before that a character of a block not
// met is left to the count by character, which learns its block.
TEST(CountRun, VouchesForALeadWholeOnceHalfItsBlocksAreMet) {
    const test::Utf8Locale locale;
    ASSERT_TRUE(locale.set());
    const CountRun plain = kernels_at(SimdLevel{}, true).count_run;
    Utf8Widths widths(plain);
    const auto learn = [&widths](std::uint32_t code) {
        char bytes[3 + 63] = {};
        return widths.columns_beyond_bytes(bytes, 0, encode_utf8(code, bytes));
    };
    const auto not_met = [](unsigned block) {  // U+5000 to U+5FFF: CJK, all two columns wide
        char bytes[3 + 63] = {};
        encode_utf8(0x5000 + 64 * block + 7, bytes);
        return std::string(bytes, 3);
    };
    for (unsigned block = 0; block < 31; ++block) ASSERT_EQ(learn(0x5000 + 64 * block), -1);
    for (const SimdLevel level : levels_present()) {
        const CountRun count = kernels_at(level, true).count_run;
        if (count == plain) continue;
        EXPECT_EQ(counted(count, not_met(63), widths.vouched()), run_not_counted);
        EXPECT_EQ(counted(count, not_met(31), widths.vouched()), run_not_counted);
    }
    ASSERT_EQ(learn(0x5000 + 64 * 31 + 5), -1);  // the 32nd block
    for (const SimdLevel level : levels_present()) {
        const CountRun count = kernels_at(level, true).count_run;
        if (count != plain) {
            EXPECT_EQ(counted(count, not_met(63) + not_met(40) + "a", widths.vouched()), -2);
        }
    }
}

// Characters of four bytes by their blocks of 64, learned when the count
// by character first meets one: a block of one width (emoji, CJK beyond
// U+FFFF, a plane not assigned, tags of no width) is then counted by the
// vector code as the reference counts it, among characters of two and
// three bytes and ill-formed bytes, across steps; one of mixed widths is
// always left to the count by character, which still counts it right.
TEST(CountRun, CountsCharactersOfFourBytesOnceTheirBlockIsLearned) {
    const test::Utf8Locale locale;
    ASSERT_TRUE(locale.set());
    const CountRun plain = kernels_at(SimdLevel{}, true).count_run;
    const auto run_of = [](std::uint32_t code, std::size_t before) {
        char bytes[4];
        const std::string character(bytes, encode_utf8(code, bytes));
        return std::string(before, 'a') + character + "\xC3\xA9" + character + "\xF0\x9F" + character + "b";
    };
    for (const std::uint32_t code : {0x1F600u, 0x20010u, 0x40123u, 0xE0041u, 0x10FFFDu, 0x1F300u}) {
        Utf8Widths widths(plain);
        const std::string once = run_of(code, 0) + std::string(63, '\0');
        ASSERT_EQ(widths.columns_beyond_bytes(once.data(), 0, once.size() - 63), reference_beyond(run_of(code, 0)));
        bool mixed = false;
        for (std::uint32_t other = code & ~0x3Fu; other <= (code | 0x3F); ++other)
            mixed = mixed || utf8_width(other) != utf8_width(code & ~0x3Fu);
        for (const SimdLevel level : levels_present()) {
            const CountRun count = kernels_at(level, true).count_run;
            if (count == plain) continue;
            for (std::size_t before = 0; before < 70; before += 3) {
                const std::string run = run_of(code, before);
                EXPECT_EQ(counted(count, run, widths.vouched()), mixed ? run_not_counted : reference_beyond(run))
                    << std::hex << code << " after " << std::dec << before << " at " << level.name();
                const std::string again = run + std::string(63, '\0');
                EXPECT_EQ(widths.columns_beyond_bytes(again.data(), 0, run.size(), count), reference_beyond(run));
            }
        }
    }
}

}  // namespace
}  // namespace srclist
