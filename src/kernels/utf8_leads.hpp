// The lead bytes of UTF-8: which begin a well-formed sequence, how long it
// is, and what its second byte may be. The one statement of the rule, read
// by the listing's reading of characters (listing/utf8.hpp) and by the
// count of a run's columns (utf8_runs_step.hpp).
#pragma once

#include <array>
#include <cstdint>

namespace srclist {

// For each byte that begins a well-formed sequence of two to four bytes:
// its length and the range its second byte must lie in (the narrower ranges
// after E0, ED, F0 and F4 keep out overlong forms, surrogates and values
// above U+10FFFF). Every other byte is a character by itself: length 1.
struct Utf8Lead {
    std::uint8_t length = 1;
    std::uint8_t second_low = 0x80;
    std::uint8_t second_high = 0xBF;
};

constexpr std::array<Utf8Lead, 256> make_utf8_leads() {
    std::array<Utf8Lead, 256> leads{};
    for (unsigned b = 0xC2; b <= 0xDF; ++b) leads[b].length = 2;
    for (unsigned b = 0xE0; b <= 0xEF; ++b) leads[b].length = 3;
    for (unsigned b = 0xF0; b <= 0xF4; ++b) leads[b].length = 4;
    leads[0xE0].second_low = 0xA0;
    leads[0xED].second_high = 0x9F;
    leads[0xF0].second_low = 0x90;
    leads[0xF4].second_high = 0x8F;
    return leads;
}
inline constexpr std::array<Utf8Lead, 256> utf8_leads = make_utf8_leads();

}  // namespace srclist
