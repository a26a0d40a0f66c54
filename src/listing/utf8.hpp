// UTF-8 characters as the listing reads them in a UTF-8 locale: which bytes
// make one well-formed character, how many columns it takes, and where a
// read that would end inside one ends instead. A byte that is not part of a
// well-formed sequence is a character of its own, one column wide.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace srclist {

// A well-formed sequence is at most this long, so a decision about the
// character at some byte looks at most this many bytes past it.
constexpr std::size_t utf8_lookahead = 3;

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

// One character: its length in bytes and, for a well-formed sequence of two
// or more, its code point (0 for a single byte).
struct Utf8Char {
    std::size_t length;
    std::uint32_t code;
};

// The character that begins at `p`, which is followed by at least
// utf8_lookahead readable bytes (they decide only whether a sequence is
// whole). A sequence cut short is its first byte alone.
inline Utf8Char utf8_char_at(const char* p) {
    const auto byte = [p](std::size_t i) { return static_cast<std::uint8_t>(p[i]); };
    const Utf8Lead lead = utf8_leads[byte(0)];
    if (lead.length == 1) return {1, 0};
    if (byte(1) < lead.second_low || byte(1) > lead.second_high) return {1, 0};
    std::uint32_t code = (byte(0) & (0x7Fu >> lead.length)) << 6 | (byte(1) & 0x3Fu);
    for (std::size_t i = 2; i < lead.length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {1, 0};
        code = code << 6 | (byte(i) & 0x3Fu);
    }
    return {lead.length, code};
}

// The read that would end at `limit` ends there unless a well-formed
// character begins before it and ends after it; then it ends where that
// character begins, and the character starts the next read. The bytes up
// to limit + utf8_lookahead are readable.
inline std::size_t utf8_read_end(const char* text, std::size_t limit) {
    // Only a byte that is not a continuation begins a character, and a
    // character that crosses the limit begins at most 3 bytes before it.
    if (static_cast<std::uint8_t>(text[limit - 1]) < 0x80) return limit;
    for (std::size_t back = 1; back <= utf8_lookahead; ++back) {
        if ((static_cast<std::uint8_t>(text[limit - back]) & 0xC0) != 0x80)
            return utf8_char_at(text + limit - back).length > back ? limit - back : limit;
    }
    return limit;
}

// The columns a well-formed character of two or more bytes takes: what
// wcwidth() says in the locale, and 1 where it calls it unprintable.
int utf8_width(std::uint32_t code);

// The UTF-8 encoding of a code point (a scalar value) into 4 bytes at
// `out`; its length.
std::size_t encode_utf8(std::uint32_t code, char* out);

}  // namespace srclist
