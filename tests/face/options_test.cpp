// The decimal conversion of option values and the option words.
#include <gtest/gtest.h>

#include <string>

#include "face/options.hpp"

namespace srclist {
namespace {

// The value is kept modulo 65,536 as a signed 16-bit number: 70000 - 65536 = 4464, and 32768
// becomes -32768. Conversion stops at the first character that is not a digit, and text without
// digits gives 0, so the result alone does not tell "x" from a real zero.
TEST(ParseDecimal, FollowsTheConversionRules) {
    const struct {
        std::string text;
        std::int16_t value;
    } cases[] = {
        {"", 0},
        {"x", 0},
        {"8", 8},
        {"8x", 8},
        {"+8", 8},
        {"-3", -3},
        {"007", 7},
        {" \t\n\v\f\r8", 8},
        {"\x89\x8A\x8B\x8C\x8D\xA0-12", -12},  // white space with the top bit set
        {"\x88" "8", 0},                          // not white space
        {"- 8", 0},                               // the sign must touch the digits
        {"+-8", 0},
        {"32767", 32767},
        {"32768", -32768},
        {"-32768", -32768},
        {"70000", 4464},
        {"-70000", -4464},
        {"65536", 0},
        // Far past 16 bits: 10^20 is a multiple of 65,536.
        {"100000000000000000000", 0},
        {"99999999999999999999", -1},
    };
    // The quotes keep an empty text or leading white space visible in a failure message.
    for (const auto& c : cases) EXPECT_EQ(parse_decimal(c.text), c.value) << '"' << c.text << '"';
}

// The dash is checked before the letter, so "T8" lacks its dash while "-" alone has an illegal
// letter. A value is stored without a range check: "-Tx" sets 0 and "-L-5" sets -5.
TEST(ApplyOption, TakesLettersInEitherCase) {
    const struct {
        std::string word;
        OptionResult result;
        std::int16_t tab_width;
        std::int16_t max_lines;
    } cases[] = {
        {"-T8", OptionResult::tab_width_set, 8, 55},
        {"-t8", OptionResult::tab_width_set, 8, 55},
        {"-L60", OptionResult::max_lines_set, 4, 60},
        {"-l60", OptionResult::max_lines_set, 4, 60},
        {"-T", OptionResult::tab_width_set, 0, 55},
        {"-Tx", OptionResult::tab_width_set, 0, 55},
        {"-T 8", OptionResult::tab_width_set, 8, 55},
        {"-L-5", OptionResult::max_lines_set, 4, -5},
        {"-X", OptionResult::illegal_letter, 4, 55},
        {"-Q8", OptionResult::illegal_letter, 4, 55},
        {"-", OptionResult::illegal_letter, 4, 55},
        {"--T8", OptionResult::illegal_letter, 4, 55},
        {"T8", OptionResult::missing_dash, 4, 55},
        {"8", OptionResult::missing_dash, 4, 55},
        {"prog.c", OptionResult::missing_dash, 4, 55},
        {"", OptionResult::missing_dash, 4, 55},
    };
    for (const auto& c : cases) {
        // Each row needs fresh settings, since 4 and 55 are the defaults: the 8 from "-T8" would
        // otherwise still be there for "-L60", which expects 4.
        Settings settings;
        EXPECT_EQ(apply_option(c.word, settings), c.result) << c.word;
        EXPECT_EQ(settings.tab_width, c.tab_width) << c.word;
        EXPECT_EQ(settings.max_lines, c.max_lines) << c.word;
    }
}

}  // namespace
}  // namespace srclist
