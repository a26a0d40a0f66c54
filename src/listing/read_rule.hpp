// Where a read ends: the one statement of the rule. A read takes the
// source from where the last one ended up to and with its line feed, but
// never more than max_read bytes; in UTF-8 a read that would end inside a
// well-formed character ends before it instead. A NUL ends the text that
// is printed, not the read. Every part of the listing that must know how
// far a read goes asks here.
#pragma once

#include <cstddef>

#include "listing/settings.hpp"
#include "listing/utf8.hpp"

namespace srclist {

// The bytes from a read's start that decide where it ends: its max_read,
// and in UTF-8 the bytes that tell whether a character crosses its end.
template <bool utf8>
constexpr std::size_t read_reach = max_read + (utf8 ? utf8_lookahead : 0);

// The end of a read that starts at `start`, before any line feed is met.
constexpr std::size_t read_limit(std::size_t start) { return start + max_read; }

// Where a read with no line feed before its limit ends. The bytes up to
// limit + utf8_lookahead are readable.
template <bool utf8>
std::size_t read_cut(const char* text, std::size_t limit) {
    if constexpr (utf8) return utf8_read_end(text, limit);
    return limit;
}

}  // namespace srclist
