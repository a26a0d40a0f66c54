// The real program on a large generated file holding every kind of source,
// against the byte-at-a-time reading of the listing rules: in the C locale
// as bytes, in C.UTF-8 as characters, at every level of vector code that
// this processor has (chosen by SRCLIST_SIMD).
#include <gtest/gtest.h>

#include <string>

#include "each_level_listing.hpp"
#include "generated_corpus.hpp"
#include "process.hpp"
#include "reference_listing.hpp"
#include "utf8_locale.hpp"

namespace srclist::test {
namespace {

class EndToEndGeneratedAtEachLevel : public AtEachLevel {};
SRCLIST_AT_EACH_LEVEL(EndToEndGeneratedAtEachLevel);

TEST_P(EndToEndGeneratedAtEachLevel, ListsEveryKindOfSourceAsTheRulesSay) {
    const SimdLevel level = GetParam();
    std::string source;
    for (const corpus::KindName& kind : corpus::kind_names) source += generated(kind.kind, 512 * 1024, 3);
    source += "\x1A" "after the end\n";
    Scratch scratch;
    scratch.write("mixed.src", source);

    const struct {
        std::vector<std::string> options;
        std::int16_t tab_width, max_lines;
        std::string out;
    } cases[] = {
        {{}, 4, 55, ""},
        {{"-T0", "-L1"}, 0, 1, "Tabs every 0 columns\r\nMax lines per page = 1\r\n"},
        {{"-t8", "-l-1"}, 8, -1, "Tabs every 8 columns\r\nMax lines per page = -1\r\n"},
        {{"-T70000", "-L70000"}, 4464, 4464, "Tabs every 4464 columns\r\nMax lines per page = 4464\r\n"},
    };
    const Utf8Locale utf8_widths;  // for the reference
    ASSERT_TRUE(utf8_widths.set());
    for (const bool utf8 : {false, true}) {
        const ScopedEnvironment locale("LC_ALL", utf8 ? "C.UTF-8" : "C");
        for (const auto& c : cases) {
            std::vector<std::string> args{"mixed.src"};
            args.insert(args.end(), c.options.begin(), c.options.end());
            const std::string expected = ReferenceListing(source, "MIXED.SRC", c.tab_width, c.max_lines, utf8).list();
            const ScopedEnvironment simd("SRCLIST_SIMD", std::string(level.name()).c_str());
            const Outcome outcome = scratch.run(args);
            EXPECT_EQ(outcome.status, 0) << c.out;
            EXPECT_EQ(outcome.out, c.out);
            // The level asked for is the one that ran.
            EXPECT_EQ(outcome.err, "srclist: vector code " + std::string(level.name()) + " (SRCLIST_SIMD=" +
                                       std::string(level.name()) + ")\n");
            EXPECT_TRUE(outcome.printer == expected) << c.out << (utf8 ? " in C.UTF-8 " : " in C ") << level.name();
        }
    }
}

}  // namespace
}  // namespace srclist::test
