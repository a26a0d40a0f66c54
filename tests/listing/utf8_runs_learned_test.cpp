// The count of a run by its lead bytes and blocks, with the leads and
// blocks as the listing learns them (Utf8Widths), on every kind of code
// that counts by leads: against the reference, and as blocks are learned.
#include <gtest/gtest.h>

#include <string>

#include "kernels/kernel_sets.hpp"
#include "kernels/utf8_runs.hpp"
#include "listing/utf8.hpp"
#include "listing/utf8_widths.hpp"
#include "reference_listing.hpp"
#include "utf8_locale.hpp"
#include "each_level.hpp"

namespace srclist {
namespace {

class LearnedCountRunSets : public test::WithEachSet<CountRun> {};
SRCLIST_EACH_SET(LearnedCountRunSets, CountRun, count_run_sets);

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
TEST_P(LearnedCountRunSets, CountsEveryBlockAsTheReferenceDoesOnceLearned) {
    const KernelSet<CountRun>* set = GetParam();
    const test::Utf8Locale locale;
    ASSERT_TRUE(locale.set());
    Utf8Widths widths(count_run_plain.code);
    for (std::uint32_t code = 0x80; code < 0x10000; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        char bytes[3 + 63] = {};
        widths.columns_beyond_bytes(bytes, 0, encode_utf8(code, bytes));
    }
    const VouchedLeads& leads = widths.vouched();
    const CountRun count = set->code;
    const bool vector_code = count != count_run_plain.code;
    for (unsigned lead = 0xC0; lead <= 0xEF; ++lead) {
        for (unsigned second = 0x80; second <= (lead >= 0xE0 ? 0xBFu : 0x80u); ++second) {
            const std::string characters = block(lead, second);
            const std::string name = testing::PrintToString(characters.substr(0, 3)) + " at level " +
                                     std::string(set->level);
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

// A lead of blocks of several widths vouches only for the blocks learned:
// with the katakana from U+30C0 learned (and the blocks of 0xE3 before
// it, with its lead) and the Bopomofo from U+3100 not, a run of katakana
// counts, one with a Bopomofo letter in it does not until its block is
// learned too.
TEST_P(LearnedCountRunSets, LeavesABlockNotLearnedToTheCountByCharacter) {
    const KernelSet<CountRun>* set = GetParam();
    const test::Utf8Locale locale;
    ASSERT_TRUE(locale.set());
    Utf8Widths widths(count_run_plain.code);
    const std::string katakana = "\xE3\x83\x95\xE3\x83\xAB";  // フル
    const std::string with_bopomofo = katakana + "\xE3\x84\x85";  // ㄅ
    const auto learn = [&widths](const std::string& text) {
        const std::string bytes = text + std::string(63, '\0');
        return widths.columns_beyond_bytes(bytes.data(), 0, text.size());
    };
    EXPECT_EQ(learn(katakana), -2);
    const CountRun count = set->code;
    const bool by_leads = count != count_run_plain.code;  // the plain one counts ASCII runs only
    if (by_leads) {
        EXPECT_EQ(counted(count, katakana, widths.vouched()), -2);
        EXPECT_EQ(counted(count, with_bopomofo, widths.vouched()), run_not_counted);
    }
    EXPECT_EQ(learn(with_bopomofo), -3);
    if (by_leads) {
        EXPECT_EQ(counted(count, with_bopomofo, widths.vouched()), -3);
    }
}

// A lead of three bytes is learned a block at a time, as its characters
// are met, and vouched for as a whole once half its blocks are: then its
// other blocks are learned too. Before that a character of a block not
// met is left to the count by character, which learns its block.
TEST_P(LearnedCountRunSets, VouchesForALeadWholeOnceHalfItsBlocksAreMet) {
    const KernelSet<CountRun>* set = GetParam();
    const test::Utf8Locale locale;
    ASSERT_TRUE(locale.set());
    const CountRun plain = count_run_plain.code;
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
    const CountRun count = set->code;
    const bool by_leads = count != plain;  // the plain one counts ASCII runs only
    if (by_leads) {
        EXPECT_EQ(counted(count, not_met(63), widths.vouched()), run_not_counted);
        EXPECT_EQ(counted(count, not_met(31), widths.vouched()), run_not_counted);
    }
    ASSERT_EQ(learn(0x5000 + 64 * 31 + 5), -1);  // the 32nd block
    if (by_leads) {
        EXPECT_EQ(counted(count, not_met(63) + not_met(40) + "a", widths.vouched()), -2);
    }
}

// Characters of four bytes by their blocks of 64, learned when the count
// by character first meets one: a block of one width (emoji, CJK beyond
// U+FFFF, a plane not assigned, tags of no width) is then counted by the
// vector code as the reference counts it, among characters of two and
// three bytes and ill-formed bytes, across steps; one of mixed widths is
// always left to the count by character, which still counts it right.
TEST_P(LearnedCountRunSets, CountsCharactersOfFourBytesOnceTheirBlockIsLearned) {
    const KernelSet<CountRun>* set = GetParam();
    const test::Utf8Locale locale;
    ASSERT_TRUE(locale.set());
    const CountRun count = set->code;
    const CountRun plain = count_run_plain.code;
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
        if (count == plain) continue;  // it counts ASCII runs only
        for (std::size_t before = 0; before < 70; before += 3) {
            const std::string run = run_of(code, before);
            EXPECT_EQ(counted(count, run, widths.vouched()), mixed ? run_not_counted : reference_beyond(run))
                << std::hex << code << " after " << std::dec << before << " at " << set->level;
            const std::string again = run + std::string(63, '\0');
            EXPECT_EQ(widths.columns_beyond_bytes(again.data(), 0, run.size(), count), reference_beyond(run));
        }
    }
}

}  // namespace
}  // namespace srclist
