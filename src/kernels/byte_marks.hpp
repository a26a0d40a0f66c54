// The bytes of the decoded source that the listing must look at: line
// feed, NUL, when tabs are expanded tab, and where asked every byte above
// 0x7F. Everything between two marks is copied as it is, so this search is
// the per-byte cost of the listing. The marks of 64 bytes are one word, made when the search first
// reaches them, so that each byte is looked at once however short the runs
// between marks are.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/simd.hpp"

namespace srclist {

// The marked bytes, named once: every kernel here and in short_lines, and
// the listing's switch on a marked byte, are written from these.
namespace marked {
constexpr char line_feed = '\n';  // ends a read
constexpr char nul = '\0';        // ends the text of a read
constexpr char tab = '\t';        // marked only where tabs are expanded
}  // namespace marked

// The bytes that one word of marks covers.
constexpr std::size_t mark_window = 64;

// Marks one window of 64 bytes: bit i tells whether byte i is a line feed,
// a NUL, when tabs are expanded a tab, and where asked a byte above 0x7F
// (for the walk of ASCII in UTF-8, which stops at the first of them).
// Called once for every 64 bytes, through a pointer chosen once for the
// run: the widest vector code this processor has.
using MarkWindow = std::uint64_t (*)(const char* bytes);
MarkWindow mark_window_code(Simd simd, bool mark_tabs, bool mark_high = false);

// The marks of the text, one window at a time, each made by `Mark`: a
// MarkWindow, or a kernel that the listing's walk takes in (walk_code.hpp).
template <typename Mark = MarkWindow>
class ByteMarks {
public:
    static constexpr std::size_t window = mark_window;

    // `text` is followed by a line feed, the sentinel that ends every
    // search, and by window - 1 more bytes that may be read.
    ByteMarks(const char* text, Mark mark) : text_(text), mark_(mark) { load(0); }

    // The offset of the first marked byte at or after `from`, which is at
    // most the sentinel's. `from` never goes back; it may stay before the
    // marks held when the last search went past it, as for a read that ends
    // at its 159th character, and then they are still the answer.
    [[gnu::always_inline]] std::size_t next(std::size_t from) {
        std::size_t offset = from - window_;  // wraps when `from` lies before the marks held
        if (offset >= window) {
            if (from > window_) load(from - from % window);
            offset = from > window_ ? from - window_ : 0;
        }
        std::uint64_t marks = marks_ & ~std::uint64_t{0} << offset;
        while (marks == 0) {
            load(window_ + window);
            marks = marks_;
        }
        return window_ + static_cast<unsigned>(__builtin_ctzll(marks));  // unsigned: no sign to extend
    }

private:
    [[gnu::always_inline]] void load(std::size_t at) {
        window_ = at;
        marks_ = mark_(text_ + at);
    }

    const char* text_;
    Mark mark_;
    std::size_t window_ = 0;   // the offset of the marks held
    std::uint64_t marks_ = 0;  // bit i: the byte at window_ + i is marked
};

}  // namespace srclist
