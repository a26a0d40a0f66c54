// Finding the next byte of the source that the listing cannot copy as it is:
// NUL, tab, line feed, carriage return or Ctrl-Z. Everything between two such
// bytes is copied to the printer in one run, so this search is the per-byte
// cost of the whole program.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace srclist {

constexpr char ctrl_z = 26;

constexpr bool is_special_byte(char c) {
    return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ctrl_z;
}

// Bit i tells whether bytes[i] is special, for the first 64 bytes or as
// many as there are. A free function, so that a scan's state never has its
// address taken and can stay in registers while the listing stores bytes.
inline std::uint64_t special_byte_bits(const char* bytes, std::size_t count) {
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    if (count >= 64) {
        const __m128i nul = _mm_setzero_si128();
        const __m128i tab = _mm_set1_epi8('\t');
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i sub = _mm_set1_epi8(ctrl_z);
        for (std::size_t i = 0; i < 64; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            const __m128i hit = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, tab)),
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, sub)));
            bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << i;
        }
        return bits;
    }
#endif
    count = std::min<std::size_t>(count, 64);
    for (std::size_t i = 0; i < count; ++i) bits |= static_cast<std::uint64_t>(is_special_byte(bytes[i])) << i;
    return bits;
}

// Finds the special bytes of one block in turn. It keeps a bit mask of the
// special bytes in a window of 64, so that each byte is looked at once
// however short the runs between special bytes are, and a window that a run
// only passes over is never looked at.
class SpecialByteScan {
public:
    explicit SpecialByteScan(std::string_view block)
        : block_(block), bits_(special_byte_bits(block.data(), block.size())) {}

    // The offset of the first special byte at or after `from` and before
    // `limit`, or `limit` when there is none. `from` never goes back from one
    // call to the next, and `limit` is at most the size of the block.
    std::size_t next(std::size_t from, std::size_t limit) {
        skip_to(from);
        return next(limit);
    }

    // Forgets the special bytes before `from`.
    void skip_to(std::size_t from) {
        if (from - window_ >= window_size) load(from - from % window_size);
        bits_ &= ~std::uint64_t{0} << (from - window_);
    }

    // The same as next(from, limit) when `from` is just past the special
    // byte that the last call found and that consume() has then forgotten.
    // Each position then comes from the mask alone, not from the one before
    // it, so that a run of short lines is not a chain of dependent steps.
    std::size_t next(std::size_t limit) {
        for (;;) {
            if (bits_ != 0) return std::min(window_ + static_cast<std::size_t>(__builtin_ctzll(bits_)), limit);
            if (window_ + window_size >= limit) return limit;
            load(window_ + window_size);
        }
    }

    // Forgets the special byte that next() has just found.
    void consume() { bits_ &= bits_ - 1; }

private:
    static constexpr std::size_t window_size = 64;

    void load(std::size_t window) {
        window_ = window;
        bits_ = special_byte_bits(block_.data() + window, block_.size() - window);
    }

    std::string_view block_;
    std::size_t window_ = 0;  // the offset of the window, a multiple of its size
    std::uint64_t bits_ = 0;  // bit i: the byte at window_ + i is special
};

}  // namespace srclist
