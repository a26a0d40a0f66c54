// Option words and their decimal values.
#include "face/options.hpp"

namespace srclist {
namespace {

bool is_white_space(unsigned char c) {
    // The C white space and the same seven values with the top bit set.
    const unsigned char low = c & 0x7F;
    return low == ' ' || (low >= '\t' && low <= '\r');
}

}  // namespace

std::int16_t parse_decimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_white_space(static_cast<unsigned char>(text[i]))) ++i;

    bool negative = false;
    // Only one sign is taken; a second one is no digit and ends the number, so "+-5" gives 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }

    std::int16_t value = 0;
    // Each step is computed in int, where even -32768 * 10 fits, and then cut to 16 bits: 70000
    // ends as 4464.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = wrap16(value * 10 + (text[i] - '0'));
    return negative ? wrap16(-value) : value;
}

OptionResult apply_option(std::string_view word, Settings& settings) {
    if (word.empty() || word[0] != '-') return OptionResult::missing_dash;
    // Keeps word[1] and substr(2) below within the word.
    if (word.size() < 2) return OptionResult::illegal_letter;

    // Empty for a bare -L or -T, which is accepted and sets 0; trailing text is ignored too, so
    // -T8x sets 8.
    const std::string_view value = word.substr(2);
    switch (word[1]) {
    case 'L':
    case 'l':
        settings.max_lines = parse_decimal(value);
        return OptionResult::max_lines_set;
    case 'T':
    case 't':
        settings.tab_width = parse_decimal(value);
        return OptionResult::tab_width_set;
    default:
        return OptionResult::illegal_letter;
    }
}

}  // namespace srclist
