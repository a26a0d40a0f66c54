// Where a read ends: the one statement of the rule. A read takes the
// source from where the last one ended up to and with its line feed, but
// never more than max_read bytes; in UTF-8 a read that would end inside a
// well-formed character ends before it instead. A NUL ends the text that
// is printed, not the read. Every part of the listing that must know how
// far a read goes asks here: the end of its text at a NUL, which reads lie
// wholly in a region, and which of those near the region's end lie in it.
// (Its figure is of 2026-12, when the choice was made; today's are in
// bench/README.md.)
#pragma once

#include <cstddef>
#include <string_view>

#include "kernels/short_lines.hpp"
#include "listing/settings.hpp"
#include "listing/utf8.hpp"

namespace srclist {

// The bytes from a read's start that decide where it ends: its max_read,
// and in UTF-8 the bytes that tell whether a character crosses its end.
template <bool utf8>
constexpr std::size_t read_reach = max_read + (utf8 ? utf8_lookahead : 0);

// A stretch of short lines is looked at only where a whole read could
// start (below whole_reads_end), so its bytes lie in the region.
static_assert(short_lines_stretch * short_lines_windows <= max_read);

// The end of a read that starts at `start`, before any line feed is met.
constexpr std::size_t read_limit(std::size_t start) { return start + max_read; }

// Where a read with no line feed before its limit ends. The bytes up to
// limit + utf8_lookahead are readable.
template <bool utf8>
std::size_t read_cut(const char* text, std::size_t limit) {
    if constexpr (utf8) return utf8_read_end(text, limit);
    return limit;
}

// A read that starts before this offset of a region of `size` bytes lies
// wholly in it: it starts at least read_reach bytes before the end. At the
// end of the data no read is sure to, as the sentinel may end it.
template <bool utf8>
constexpr std::size_t whole_reads_end(std::size_t size, bool last) {
    return last || size < read_reach<utf8> ? 0 : size - read_reach<utf8> + 1;
}

// Where the reads of a region end: one that starts at or past
// whole_reads_end lies in the region only if a line feed ends it there, so
// they are the reads that start before the last line feed; at the end of
// the data every read is, as the sentinel ends the last. Only the bytes past
// whole_reads_end are looked at.
template <bool utf8>
std::size_t region_reads_end(std::string_view text, bool last) {
    if (last) return text.size();
    const std::size_t whole = whole_reads_end<utf8>(text.size(), last);
    const std::size_t line_feed = text.substr(whole).rfind('\n');
    return line_feed == std::string_view::npos ? whole : whole + line_feed + 1;
}

// A NUL at `nul` ends the text of its read: the rest of the read is
// dropped, up to its line feed or its limit, or in UTF-8 up to a character
// that would cross that. Returns where the next read starts. Out of line,
// as NULs are rare: inlined into the listing's walk it cost C-like source
// 1.4% (3.43 instructions a byte, not 3.38).
[[gnu::noinline]] inline std::size_t end_of_dropped_text(std::string_view text, std::size_t nul, std::size_t limit,
                                                          bool utf8) {
    const std::size_t line_feed = text.substr(0, limit).find('\n', nul);
    if (line_feed != std::string_view::npos) return line_feed + 1;
    if (limit >= text.size()) return text.size();
    return utf8 ? read_cut<true>(text.data(), limit) : read_cut<false>(text.data(), limit);
}

}  // namespace srclist
