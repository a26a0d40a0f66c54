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
// run's characters allow; else a character at a time. Both read the
// counts of the characters of two and three bytes that VouchedLeads
// keeps, learned a block at a time: the 64 characters that differ only in
// their last byte (those of a lead of two bytes, or of a lead and second
// byte of three), the first time one of them is met. A lead of two bytes
// is one block, and is vouched for as a whole where its characters all
// take one column fewer than their bytes, or all two fewer; a lead of
// three bytes is once its 64 blocks are learned and are all so. Half of
// them met, the rest are learned at once: text that meets many blocks of
// a lead (CJK, Hangul) then counts it by lead, while text that meets few
// never pays 4,096 calls of wcwidth() to learn it whole.
class Utf8Widths {
public:
    // `count_run` counts a run by its lead bytes where it can (the level's
    // kernel; plain C++ counts ASCII runs only).
    explicit Utf8Widths(CountRun count_run) : count_run_(count_run) {}

    // The width of a character of two bytes or more; those of four bytes
    // share places here.
    int width(std::uint32_t code) {
        Entry& entry = entries_[code % entries_.size()];
        if (entry.code != code) entry = {code, static_cast<std::int8_t>(utf8_width(code))};
        return entry.width;
    }

    // The columns that the characters of [from, to) take beyond one a byte
    // (negative where they take fewer). No character crosses `to`, and the
    // 63 bytes after it are readable.
    // `count` counts a run by its lead bytes as a CountRun does: the one
    // given here, or one that the listing's walk takes in.
    template <typename Count>
    [[gnu::always_inline]] int columns_beyond_bytes(const char* text, std::size_t from, std::size_t to,
                                                    const Count& count) {
        if (from == to) return 0;  // most are: the tabs that indent a line
        const int counted = count(text + from, to - from, vouched_);
        return counted != run_not_counted ? counted : columns_one_by_one(text, from, to);
    }
    int columns_beyond_bytes(const char* text, std::size_t from, std::size_t to) {
        return columns_beyond_bytes(text, from, to, count_run_);
    }

    // The leads and characters learned so far, as the count of runs reads them.
    const VouchedLeads& vouched() const { return vouched_; }

private:
    int columns_one_by_one(const char* text, std::size_t from, std::size_t to);
    void learn_block(std::uint32_t code, std::size_t length);
    std::uint8_t learn_characters(std::uint32_t first, std::size_t length);
    unsigned columns_fewer(std::uint32_t code, std::size_t length);
    unsigned four_bytes_fewer(std::uint32_t code);

    // What a lead's blocks learned so far say of it: how many there are,
    // and the count that all their characters share (1 or 2), or mixed.
    struct Lead {
        std::uint8_t blocks = 0;
        std::uint8_t fewer = 0;
    };
    static constexpr std::uint8_t mixed = 0xFF;
    static constexpr unsigned first_lead = 0xC2, last_lead = 0xEF;

    struct Entry {
        std::uint32_t code = 0;  // never a character of two bytes or more
        std::int8_t width = 1;
    };
    std::array<Entry, 512> entries_{};
    std::array<Lead, last_lead - first_lead + 1> leads_{};
    VouchedLeads vouched_;
    CountRun count_run_;
};

}  // namespace srclist
