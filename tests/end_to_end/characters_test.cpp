// The real program on text beyond ASCII: in a UTF-8 locale characters take
// their display width before a tab, a long line is cut before a character,
// and the title has the capitals of every letter; in the C locale every
// byte is one column, as the DOS program had it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_listing.hpp"
#include "process.hpp"

namespace srclist::test {
namespace {

std::string repeated(const std::string& text, std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes += text;
    return bytes;
}

const std::string cyrillic = repeated("\xD1\x8F", 120);  // 120 letters, 240 bytes
const std::string long_name(28, 'a');

struct Case {
    std::string what, file, source;
    std::string in_utf8;  // the printer's bytes in C.UTF-8
    std::string in_c;     // and in C
};

const Case cases[] = {
    {"letters of two bytes before a tab", "g.c", "// Gr\xC3\xBC\xC3\x9F" "e\tx\n",
     page("G.C", 1, {"// Gr\xC3\xBC\xC3\x9F" "e    x"}) + "\f",
     page("G.C", 1, {"// Gr\xC3\xBC\xC3\x9F" "e  x"}) + "\f"},
    {"a wide character before a tab", "w.c", "\xE4\xB8\xAD\tx\n",
     page("W.C", 1, {"\xE4\xB8\xAD  x"}) + "\f", page("W.C", 1, {"\xE4\xB8\xAD x"}) + "\f"},
    {"a combining mark before a tab", "m.c", "e\xCC\x81\tx\n",
     page("M.C", 1, {"e\xCC\x81   x"}) + "\f", page("M.C", 1, {"e\xCC\x81 x"}) + "\f"},
    {"ill-formed bytes before a tab", "i.c", "\xFF\tx\n\xE1\x80\ty\n\xC0\xAF\tz\n",
     page("I.C", 1, {"\xFF   x", "\xE1\x80  y", "\xC0\xAF  z"}) + "\f",
     page("I.C", 1, {"\xFF   x", "\xE1\x80  y", "\xC0\xAF  z"}) + "\f"},
    {"120 Cyrillic letters", "c.c", cyrillic + "\n",
     page("C.C", 1, {cyrillic.substr(0, 158), cyrillic.substr(158)}) + "\f",
     page("C.C", 1, {cyrillic.substr(0, 159), cyrillic.substr(159)}) + "\f"},
    {"a character of four bytes across byte 159", "e.c", std::string(157, 'a') + "\xF0\x9F\x98\x80" "b\n",
     page("E.C", 1, {std::string(157, 'a'), "\xF0\x9F\x98\x80" "b"}) + "\f",
     page("E.C", 1, {std::string(157, 'a') + "\xF0\x9F", "\x98\x80" "b"}) + "\f"},
    {"the capitals of the title", "caf\xC3\xA9.c", "x\n",
     page("CAF\xC3\x89.C", 1, {"x"}) + "\f", page("CAF\xC3\xA9.C", 1, {"x"}) + "\f"},
    {"a title cut at 29 bytes inside a character", long_name + "\xC3\xA9.c", "x\n",
     page(std::string(28, 'A'), 1, {"x"}) + "\f", page(std::string(28, 'A') + "\xC3", 1, {"x"}) + "\f"},
};

TEST(Characters, InAUtf8LocaleAndInTheCLocale) {
    Scratch scratch;
    for (const Case& c : cases) {
        scratch.write(c.file, c.source);
        for (const bool utf8 : {true, false}) {
            const ScopedEnvironment locale("LC_ALL", utf8 ? "C.UTF-8" : "C");
            const Outcome outcome = scratch.run({c.file});
            EXPECT_EQ(outcome.status, 0) << c.what;
            EXPECT_EQ(outcome.out, "") << c.what;
            EXPECT_EQ(outcome.printer, utf8 ? c.in_utf8 : c.in_c) << c.what << (utf8 ? " in C.UTF-8" : " in C");
        }
    }
}

// The locale is LC_ALL's, else LC_CTYPE's, else LANG's; one that is not
// installed leaves bytes.
TEST(Characters, FollowTheLocaleAsSetlocaleFindsIt) {
    Scratch scratch;
    const Case& grusse = cases[0];
    scratch.write(grusse.file, grusse.source);
    const struct {
        const char *lc_all, *lc_ctype, *lang;
        bool utf8;
    } environments[] = {
        {nullptr, nullptr, "C.UTF-8", true},
        {nullptr, nullptr, "C", false},
        {nullptr, nullptr, nullptr, false},
        {nullptr, "C.UTF-8", "C", true},
        {nullptr, "C", "C.UTF-8", false},
        {"C", "C.UTF-8", "C.UTF-8", false},
        {"POSIX", nullptr, "C.UTF-8", false},
        {"C.UTF-8", "C", "C", true},
        {"xx_YY.UTF-8", nullptr, nullptr, false},
    };
    for (const auto& e : environments) {
        const ScopedEnvironment lc_all("LC_ALL", e.lc_all);
        const ScopedEnvironment lc_ctype("LC_CTYPE", e.lc_ctype);
        const ScopedEnvironment lang("LANG", e.lang);
        const Outcome outcome = scratch.run({grusse.file});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.printer, e.utf8 ? grusse.in_utf8 : grusse.in_c)
            << (e.lc_all ? e.lc_all : "-") << " " << (e.lc_ctype ? e.lc_ctype : "-") << " "
            << (e.lang ? e.lang : "-");
    }
}

}  // namespace
}  // namespace srclist::test
