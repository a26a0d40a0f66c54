// The options that follow the file name: -Tn and -Ln, and the decimal
// conversion of their values.
#pragma once

#include <cstdint>
#include <string_view>

#include "listing/settings.hpp"

namespace srclist {

// Leading white space, one sign, then digits as long as they last, wrapping
// in 16 bits; no digit at all gives 0 and the rest of the text is ignored.
std::int16_t parse_decimal(std::string_view text);

enum class OptionResult {
    max_lines_set,
    tab_width_set,
    missing_dash,    // the word does not begin with a dash
    illegal_letter,  // neither L nor T, or a lone dash
};

// Applies one option word to the settings.
OptionResult apply_option(std::string_view word, Settings& settings);

}  // namespace srclist
