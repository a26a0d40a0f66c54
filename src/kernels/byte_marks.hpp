// The marked bytes of the decoded source (marked_bytes.hpp), found 64 at a
// time. Everything between two marks is copied as it is, so this search is
// the per-byte cost of the listing. The marks of 64 bytes are one word,
// made when the search first reaches them, so that each byte is looked at
// once however short the runs between marks are.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "kernels/marked_bytes.hpp"

namespace srclist {

// Marks the 64 bytes at `bytes`: bit i tells whether byte i is a line
// feed, a NUL, when tabs are expanded a tab, and where asked a byte above
// 0x7F (for the reading of ASCII in UTF-8, which stops at the first of them).
// Called once for every 64 bytes, through a pointer chosen once for the
// run (kernels/levels.hpp).
using MarkKernel = std::uint64_t (*)(const char* bytes);

// One level's kernels of marks, by [tabs marked][bytes above 0x7F marked].
struct MarkSet {
    MarkKernel by[2][2];
};

// The marks of 64 bytes and, among them, the tabs: made in the same pass
// by a kernel that the listing's walk takes in, so that a run of tabs is
// counted from the word without a load of the text.
struct MarkWords {
    std::uint64_t marks;
    std::uint64_t tabs;  // a subset of marks
};

// The marks of the text, one word at a time, each made by `Mark`: a
// MarkKernel, or a kernel that the listing's walk takes in (walk_code.hpp),
// which may give the tabs' word beside them.
template <typename Mark = MarkKernel>
class ByteMarks {
public:
    static constexpr std::size_t span = mark_word_span;
    static constexpr bool holds_tabs = std::is_same_v<std::invoke_result_t<const Mark&, const char*>, MarkWords>;

    // `text` is followed by a line feed, the sentinel that ends every
    // search, and by span - 1 more bytes that may be read.
    ByteMarks(const char* text, Mark mark) : text_(text), mark_(mark) { load(0); }

    // The offset of the first marked byte at or after `from`, which is at
    // most the sentinel's. `from` never goes back; it may stay before the
    // marks held when the last search went past it, as for a read that ends
    // at its 159th character, and then they are still the answer.
    [[gnu::always_inline]] std::size_t next(std::size_t from) {
        std::size_t offset = from - word_start_;  // wraps when `from` lies before the marks held
        if (offset >= span) {
            if (from > word_start_) load(from - from % span);
            offset = from > word_start_ ? from - word_start_ : 0;
        }
        std::uint64_t marks = marks_ & ~std::uint64_t{0} << offset;
        while (marks == 0) {
            load(word_start_ + span);
            marks = marks_;
        }
        last_ = static_cast<unsigned>(__builtin_ctzll(marks));  // unsigned: no sign to extend
        return word_start_ + last_;
    }

    // next(from) where `from` ends a run of `run` tabs that began at the
    // mark that next() gave last: from the word in hand, by the mark's
    // place in it, so that the next mark waits on no more than the run's
    // count.
    [[gnu::always_inline]] std::size_t next_after_tabs(std::size_t from, std::size_t run) {
        if constexpr (holds_tabs) {
            const std::size_t offset = last_ + run;
            const std::uint64_t marks = offset < span ? marks_ & ~std::uint64_t{0} << offset : 0;
            if (marks != 0) {
                last_ = static_cast<unsigned>(std::countr_zero(marks));
                return word_start_ + last_;
            }
        }
        return next(from);
    }

    // How many tabs stand in a row from the mark that next() gave last, up to `most` (below 64); 0 if it is no tab. Only where the marks
    // hold the tabs' word. A run that goes on past the word held ends at
    // its end, and the next search finds the rest as a run of its own.
    [[gnu::always_inline]] std::size_t tabs_from(unsigned most) const
        requires holds_tabs
    {
        const std::uint64_t others = ~(tabs_ >> last_) | std::uint64_t{1} << most;
        return static_cast<unsigned>(std::countr_zero(others));
    }

private:
    [[gnu::always_inline]] void load(std::size_t at) {
        word_start_ = at;
        if constexpr (holds_tabs) {
            const MarkWords words = mark_(text_ + at);
            marks_ = words.marks;
            tabs_ = words.tabs;
        } else {
            marks_ = mark_(text_ + at);
        }
    }

    const char* text_;
    Mark mark_;
    std::size_t word_start_ = 0;  // the offset of the marks held
    std::uint64_t marks_ = 0;     // bit i: the byte at word_start_ + i is marked
    std::uint64_t tabs_ = 0;      // bit i: that byte is a marked tab (where the marks hold them)
    unsigned last_ = 0;           // the place in the word of the mark that next() gave last
};

}  // namespace srclist
