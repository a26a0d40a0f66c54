// The columns of a run of UTF-8 text, counted many bytes at a time where
// its characters allow. Most text beyond ASCII is made of characters that
// take one column fewer than their bytes (two bytes and one column:
// accented Latin, Greek, Cyrillic; three bytes and two columns: CJK), or
// two fewer (a combining mark of two bytes, a symbol of three bytes and
// one column), and a lead byte often begins characters of one kind only.
// Where every lead byte of a run is such a lead, and its bytes are
// well-formed sequences, the run's count comes from its lead bytes alone.
// Other leads (punctuation, kana, Hangul, scripts with combining marks)
// are vouched for by block: each character of 64 that differ only in their
// last byte, with its own count, looked up one lead at a time. Which lead
// bytes and blocks are such is learned from the locale (Utf8Widths); any
// other run is counted a character at a time.
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace srclist {

// The lead bytes vouched for, in the shape of a vector lookup by a byte's
// low four bits: for the lead 0xC0 + 16k + n, bit k of by_low[n] says that
// each of its characters takes one column fewer than its bytes, bit 4 + k
// two fewer, and both bits that its characters are vouched for by block.
// Only leads of 0xC2 to 0xEF can be vouched for (0xF0 and up lead four
// bytes), and never 0xE0 and 0xED as a whole, as some sequences of
// continuation bytes after them are ill-formed, which the count by lead
// does not look for; learning leaves them out.
//
// A block is named by its lead alone where the lead begins two bytes, and
// by its lead and second byte where it begins three: it holds the 64
// characters that differ only in their last byte, and for each the columns
// fewer than its bytes, 1 to 3, or 0 where it is not vouched for. As a
// block names the bytes before the last, one that holds no well-formed
// sequence (0xE0 with a second byte below 0xA0, overlong; 0xED with one
// above 0x9F, surrogates) is never vouched for, and the others of those
// leads can be.
class VouchedLeads {
public:
    struct Block {
        std::uint64_t fewer_low = 0;   // bit i: bit 0 of the count of the character whose last byte is 0x80 + i
        std::uint64_t fewer_high = 0;  // and its bit 1
    };

    void vouch(std::uint8_t lead, int columns_fewer) {
        by_low_[lead & 0x0F] |= static_cast<std::uint8_t>(1u << (lead / 16 - 0xC + 4 * (columns_fewer - 1)));
    }
    void vouch_by_block(std::uint8_t lead) {
        by_low_[lead & 0x0F] |= static_cast<std::uint8_t>(0x11u << (lead / 16 - 0xC));
    }
    void vouch_block(std::uint8_t lead, std::uint8_t second, Block block) { blocks_[block_of(lead, second)] = block; }

    const std::array<std::uint8_t, 16>& by_low() const { return by_low_; }

    // The count of the character of two or three bytes at `c` whose lead
    // is vouched for by block: 1 to 3, or 0.
    unsigned fewer_at(const unsigned char* c) const {
        const bool three = c[0] >= 0xE0;
        const Block& block = blocks_[block_of(c[0], c[1])];
        const unsigned last = three ? c[2] : c[1];
        return static_cast<unsigned>((block.fewer_low >> (last & 63) & 1) | (block.fewer_high >> (last & 63) & 1) << 1);
    }

private:
    static constexpr std::size_t two_byte_leads = 0xE0 - 0xC0;
    static std::size_t block_of(std::uint8_t lead, std::uint8_t second) {
        return lead < 0xE0 ? std::size_t{lead} - 0xC0
                           : (std::size_t{lead} << 6 | (second & std::size_t{0x3F})) - ((0xE0 << 6) - two_byte_leads);
    }

    std::array<std::uint8_t, 16> by_low_{};
    std::array<Block, two_byte_leads + 16 * 64> blocks_{};  // 16.5 KiB
};

// The columns that the characters of the `length` bytes at `run` take
// beyond one a byte, if each byte above 0x7F belongs to a well-formed
// character whose lead byte or block vouches for it; run_not_counted
// otherwise, and always where the level has no vector code for it and
// the run is not ASCII. The 63 bytes after the run are readable.
constexpr int run_not_counted = INT_MIN;
using CountRun = int (*)(const char* run, std::size_t length, const VouchedLeads& leads);

}  // namespace srclist
