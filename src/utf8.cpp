// Widths from the C library, and encoding a code point.
#include "utf8.hpp"

#include <bit>
#include <cstring>
#include <cwchar>

namespace srclist {
namespace {

// How many bytes below 0x80 begin `bytes`, up to 7; at least 1 when the
// first is one. The 8 bytes are readable.
std::size_t ascii_before_high_byte(const char* bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        const std::uint64_t high = (word & 0x8080808080808080) | std::uint64_t{1} << 63;
        return static_cast<std::size_t>(std::countr_zero(high)) / 8;
    } else {
        std::size_t count = 0;
        while (count < 8 && static_cast<std::uint8_t>(bytes[count]) < 0x80) ++count;
        return count;
    }
}

}  // namespace

int utf8_width(std::uint32_t code) {
    const int width = ::wcwidth(static_cast<wchar_t>(code));
    return width < 0 ? 1 : width;
}

int Utf8Widths::columns_beyond_bytes(const char* text, std::size_t from, std::size_t to) {
    int beyond = 0;
    for (std::size_t at = from; at < to;) {
        const auto first = static_cast<std::uint8_t>(text[at]);
        if (first < 0x80) {
            at += ascii_before_high_byte(text + at);  // may go past `to`, which ends the loop
            continue;
        }
        const auto second = static_cast<std::uint8_t>(text[at + 1]);
        if (first >= 0xC2 && first < 0xE0 && (second & 0xC0) == 0x80) {  // two bytes: the most of them
            beyond += width((first & 0x1Fu) << 6 | (second & 0x3Fu)) - 2;
            at += 2;
            continue;
        }
        const Utf8Char c = utf8_char_at(text + at);
        if (c.length > 1) beyond += width(c.code) - static_cast<int>(c.length);
        at += c.length;
    }
    return beyond;
}

std::size_t encode_utf8(std::uint32_t code, char* out) {
    const auto put = [out](std::size_t i, std::uint32_t bits) { out[i] = static_cast<char>(bits); };
    if (code < 0x80) {
        put(0, code);
        return 1;
    }
    if (code < 0x800) {
        put(0, 0xC0 | code >> 6);
        put(1, 0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        put(0, 0xE0 | code >> 12);
        put(1, 0x80 | (code >> 6 & 0x3F));
        put(2, 0x80 | (code & 0x3F));
        return 3;
    }
    put(0, 0xF0 | code >> 18);
    put(1, 0x80 | (code >> 12 & 0x3F));
    put(2, 0x80 | (code >> 6 & 0x3F));
    put(3, 0x80 | (code & 0x3F));
    return 4;
}

}  // namespace srclist
