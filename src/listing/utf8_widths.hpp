// The columns of UTF-8 text before a tab: widths from the locale, kept as
// they are learned, and runs counted by their lead bytes where the level
// of vector code can.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "kernels/utf8_runs.hpp"
#include "listing/utf8.hpp"

namespace srclist {

// utf8_width() with the answers kept: text uses few characters beyond
// ASCII, many times over, and the table lookup of the C library costs some
// tens of instructions a call. A run is counted first by its lead bytes
// (utf8_runs.hpp), where the processor has the vector code for it and the
// run's characters allow; else a character at a time, by the characters'
// first two bytes: they name one character of two bytes, or a block of 64
// of three bytes, and where all 64 have one width (most CJK and symbol
// blocks) that width is kept for the pair, so that most characters cost
// one lookup. A lead byte is learned the first time one of its pairs is:
// it is vouched for where all its pairs take one column fewer than their
// bytes, or all two fewer, and by block where they differ (utf8_runs.hpp);
// a block of a lead of two bytes is learned with its lead, one of three
// bytes the first time its pair is.
class Utf8Widths {
public:
    // `count_run` counts a run by its lead bytes where it can (the level's
    // kernel; plain C++ counts ASCII runs only).
    explicit Utf8Widths(CountRun count_run) : count_run_(count_run) {}

    // The width of a character of two bytes or more; the characters that
    // the pairs do not hold (four bytes, blocks of mixed widths) share
    // places here.
    int width(std::uint32_t code) {
        Entry& entry = entries_[code % entries_.size()];
        if (entry.code != code) entry = {code, static_cast<std::int8_t>(utf8_width(code))};
        return entry.width;
    }

    // The columns that the characters of [from, to) take beyond one a byte
    // (negative where they take fewer). No character crosses `to`, and the
    // 63 bytes after it are readable.
    int columns_beyond_bytes(const char* text, std::size_t from, std::size_t to) {
        if (from == to) return 0;  // most are: the tabs that indent a line
        const int counted = count_run_(text + from, to - from, vouched_);
        return counted != run_not_counted ? counted : columns_one_by_one(text, from, to);
    }

    // The leads and blocks learned so far, as the count of runs reads them.
    const VouchedLeads& vouched() const { return vouched_; }

private:
    int columns_one_by_one(const char* text, std::size_t from, std::size_t to);

    // A pair's place holds its length L and L minus its width in 4 bits
    // (L << 2 | L - width, so at least 8), or one of these two.
    static constexpr std::uint8_t pair_unknown = 0;
    static constexpr std::uint8_t pair_by_character = 1;  // ill-formed, four bytes, or a block of mixed widths
    static constexpr unsigned first_paired = 0xC0, last_paired = 0xEF;
    static std::uint8_t learn_pair(std::uint8_t first, std::uint8_t second);
    std::uint8_t& pair(std::uint8_t first, std::uint8_t second) {
        return pairs_[static_cast<std::size_t>(first - first_paired) << 8 | second];
    }
    void learn(std::uint8_t first, std::uint8_t second);
    void learn_lead(std::uint8_t first);
    void learn_block(std::uint8_t first, std::uint8_t second);
    bool by_block(std::uint8_t first) const { return (leads_by_block_ >> (first - first_paired) & 1) != 0; }

    struct Entry {
        std::uint32_t code = 0;  // never a character of two bytes or more
        std::int8_t width = 1;
    };
    std::array<Entry, 512> entries_{};
    std::array<std::uint8_t, (last_paired - first_paired + 1) << 8> pairs_{};  // by (first byte, second byte)
    std::uint64_t leads_learned_ = 0;  // bit i: first_paired + i
    std::uint64_t leads_by_block_ = 0;
    VouchedLeads vouched_;
    CountRun count_run_;
};

}  // namespace srclist
