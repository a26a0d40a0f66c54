// The bytes of the decoded source that the listing must look at: line
// feed, NUL and, when tabs are expanded, tab. Everything between two of
// them is copied as it is, so this search is the per-byte cost of the
// listing. The marks of 64 bytes are one word, made when the search first
// reaches them, so that each byte is looked at once however short the runs
// between marks are.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simd.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace srclist {

class ByteMarks {
public:
    static constexpr std::size_t window = 64;

    // `text` is followed by a line feed, the sentinel that ends every
    // search, and by window - 1 more bytes that may be read.
    ByteMarks(const char* text, bool mark_tabs, Simd simd)
        : text_(text), tab_mask_(mark_tabs ? ~std::uint64_t{0} : 0), simd_(simd) {
        load(0);
    }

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
        return window_ + static_cast<std::size_t>(__builtin_ctzll(marks));
    }

    // How many tabs stand in a row from `at`, a tab that next() has just
    // found, up to the end of its window.
    std::size_t tab_run(std::size_t at) const {
        const std::uint64_t not_tabs = ~(tabs_ >> (at - window_));  // the bits shifted in count as no tab
        return not_tabs == 0 ? window : static_cast<std::size_t>(__builtin_ctzll(not_tabs));  // a window of tabs
    }

private:
    [[gnu::always_inline]] void load(std::size_t at) {
        window_ = at;
        std::uint64_t ends = 0;
        std::uint64_t tabs = 0;
        const char* bytes = text_ + at;
#if defined(__SSE2__)
        if (simd_ == Simd::native) {
            for (unsigned i = 0; i < window; i += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
                const __m128i end = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                                 _mm_cmpeq_epi8(v, _mm_setzero_si128()));
                const __m128i tab = _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'));
                ends |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(end))} << i;
                tabs |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(tab))} << i;
            }
        }
#endif
        if (simd_ == Simd::portable || !vector_code) {
            for (unsigned i = 0; i < window; ++i) {
                ends |= std::uint64_t{bytes[i] == '\n' || bytes[i] == '\0'} << i;
                tabs |= std::uint64_t{bytes[i] == '\t'} << i;
            }
        }
        tabs_ = tabs & tab_mask_;
        marks_ = ends | tabs_;
    }

#if defined(__SSE2__)
    static constexpr bool vector_code = true;
#else
    static constexpr bool vector_code = false;
#endif

    const char* text_;
    std::uint64_t tab_mask_;
    Simd simd_;
    std::size_t window_ = 0;   // the offset of the marks held
    std::uint64_t marks_ = 0;  // bit i: the byte at window_ + i is marked
    std::uint64_t tabs_ = 0;   // bit i: it is a tab that the listing expands
};

}  // namespace srclist
