// Widths from the C library, and encoding a code point.
#include "listing/utf8.hpp"

#include <cwchar>

namespace srclist {

int utf8_width(std::uint32_t code) {
    const int width = ::wcwidth(static_cast<wchar_t>(code));
    // A width of 0 is kept; only a negative answer becomes 1.
    return width < 0 ? 1 : width;
}

// Each byte after the first carries six bits of the code, the highest first; bytes of `out` past
// the returned length stay untouched.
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
    // U+20AC comes here: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C give E2 82 AC.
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
