// The columns of a run of UTF-8 text, counted many bytes at a time where
// its characters allow. Most text beyond ASCII is made of characters that
// take one column fewer than their bytes (two bytes and one column:
// accented Latin, Greek, Cyrillic; three bytes and two columns: CJK), or
// two fewer (a combining mark of two bytes, a symbol of three bytes and
// one column), and a lead byte often begins characters of one kind only.
// Where every lead byte of a run is such a lead, and its bytes are
// well-formed sequences, the run's count comes from its lead bytes alone.
// Under the other leads (punctuation, kana, Hangul, CJK whose blocks are
// learned as met, scripts with combining marks) each character is
// vouched for with its own count, looked up one at a time. Which lead
// bytes and characters are such is learned from the locale (Utf8Widths);
// any other run is counted a character at a time.
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace srclist {

// The lead bytes vouched for, in the shape of a vector lookup by a byte's
// low four bits: for the lead 0xC0 + 16k + n, bit k of by_low[n] says that
// each of its characters takes one column fewer than its bytes, bit 4 + k
// two fewer, and both bits that its characters are vouched for one by one.
// Only leads of 0xC2 to 0xEF can be vouched for (0xF0 and up lead four
// bytes), and never 0xE0 and 0xED as a whole, as some sequences of
// continuation bytes after them are ill-formed, which the count by lead
// does not look for; learning leaves them out.
//
// A character vouched for one by one has its count of columns fewer than
// its bytes, 0 to 3, in a table of a byte for each character of two and
// three bytes; not_vouched where it is not vouched for (not learned yet),
// and 0 where the bytes are no well-formed character (0xC0 and 0xC1, and
// 0xE0 with a second byte below 0xA0, overlong; 0xED with one above 0x9F,
// surrogates): each of those bytes is one column. The place of a
// character of three bytes is its code point with bits 13 and 7 flipped,
// that of one of two bytes the same past the 65,536 places of three: what
// its bytes give shifted and XORed, with no step more (the bits that
// every lead and continuation byte has fall on constants), so that a
// lookup is a few instructions: a three-byte character's
// b0 << 12 ^ b1 << 6 ^ b2 is its place plus 0xE0000, a two-byte one's
// b0 << 6 ^ b1 its place less 0xD000.
class VouchedLeads {
public:
    static constexpr std::uint8_t not_vouched = 0x80;  // above any sum of counts of 64 bytes


    // A lead whose characters all take `columns_fewer` (1 or 2) columns
    // fewer than their bytes; one vouched for one by one before is no more.
    void vouch(std::uint8_t lead, int columns_fewer) {
        const unsigned k = lead / 16 - 0xC;
        std::uint8_t& bits = by_low_[lead & 0x0F];
        bits = static_cast<std::uint8_t>((bits & ~(0x11u << k)) | 1u << (k + 4 * static_cast<unsigned>(columns_fewer - 1)));
    }
    void vouch_by_character(std::uint8_t lead) {
        set_up();
        by_low_[lead & 0x0F] |= static_cast<std::uint8_t>(0x11u << (lead / 16 - 0xC));
    }
    void vouch_character(std::uint32_t code, unsigned columns_fewer) {
        set_up();
        fewer_[place(code)] = static_cast<std::uint8_t>(columns_fewer);
    }

    // A block of 64 characters of four bytes (from U+10000, those that
    // differ in their last byte) whose characters all take `columns_fewer`
    // (2 to 4) columns fewer than their bytes; or mixed_block, left to the
    // count by character for good.
    static constexpr std::uint8_t mixed_block = not_vouched | 1;
    void vouch_four_block(std::uint32_t code, std::uint8_t columns_fewer) {
        if (!four_set_up_) {
            fewer_four_.fill(0xFF);  // every block not learned
            four_set_up_ = true;
        }
        const std::uint32_t block = (code - 0x10000) >> 6;
        const auto nibble = static_cast<std::uint8_t>(columns_fewer == mixed_block ? four_mixed : columns_fewer);
        std::uint8_t& pair = fewer_four_[block / 2];
        pair = static_cast<std::uint8_t>(block % 2 == 0 ? (pair & 0xF0) | nibble : (pair & 0x0F) | nibble << 4);
    }
    // The count of a character of four bytes by its block: not_vouched
    // where the block is not learned yet, mixed_block where it is mixed.
    unsigned fewer_four(std::uint32_t code) const {
        if (!four_set_up_) return not_vouched;
        const unsigned nibble = four_nibble((code - 0x10000) >> 6);
        return nibble == four_unknown ? not_vouched : nibble == four_mixed ? mixed_block : nibble;
    }

    const std::array<std::uint8_t, 16>& by_low() const { return by_low_; }
    bool any_character() const { return set_up_; }  // the table below may be read

    // The count of a character of two or more bytes, or not_vouched.
    unsigned fewer(std::uint32_t code) const { return set_up_ ? fewer_[place(code)] : not_vouched; }

    // The same from the bytes at `c`, a lead of two bytes or of three and
    // the bytes after it; any byte values give a place in the table, and
    // continuation bytes the place of the character they make.
    unsigned fewer_of_two(const unsigned char* c) const {
        return fewer_[(std::size_t{c[0]} << 6 ^ c[1]) + 0xD000];
    }
    unsigned fewer_of_three(const unsigned char* c) const {
        return fewer_[(std::size_t{c[0]} << 12 ^ std::size_t{c[1]} << 6 ^ c[2]) - 0xE0000];
    }
    // A lead of four bytes or more at `c` and the continuation bytes after
    // it: the count of its character by its block, 0 where the sequence is
    // not well-formed (one column a byte), not_vouched or more where its
    // block is not learned or mixed. The block's place is its code point's,
    // less U+10000, over 64: any lead from 0xF5, and any second byte out of
    // the range of 0xF0 or 0xF4, gives a place past the table's (below 0,
    // wrapped, for 0xF0).
    unsigned fewer_of_four(const unsigned char* c) const {
        const std::uint32_t block = ((c[0] & 0x0Fu) << 12 | (c[1] & 0x3Fu) << 6 | (c[2] & 0x3Fu)) - 0x400;
        if (block >= 0x4000) return 0;
        if (!four_set_up_) return not_vouched;
        const unsigned nibble = four_nibble(block);
        return nibble <= 4 ? nibble : not_vouched;
    }

private:
    static std::size_t place(std::uint32_t code) { return (code ^ 0x2080) + (code < 0x800 ? 0xE000 : 0); }

    // The table is filled with not_vouched only when a first character is
    // vouched for: a listing of ASCII, or in byte mode, never touches its
    // 66 KiB. Until then no lead is vouched for one by one, so the count
    // reads none of it.
    void set_up() {
        if (set_up_) return;
        fewer_.fill(not_vouched);
        for (std::uint32_t code = 0; code < 0x800; ++code) fewer_[code ^ 0x2080] = 0;  // overlong, of three bytes
        for (std::uint32_t code = 0xD800; code <= 0xDFFF; ++code) fewer_[place(code)] = 0;
        for (std::uint32_t code = 0; code < 0x80; ++code) fewer_[place(code)] = 0;  // overlong, of two bytes
        set_up_ = true;
    }

    std::array<std::uint8_t, 16> by_low_{};
    bool set_up_ = false;
    std::array<std::uint8_t, 0x10000 + 0x800> fewer_;  // 66 KiB, filled by set_up()
    // The blocks of four bytes, four bits each (8 KiB: the listing runs on
    // a small stack), filled when one is first learned.
    static constexpr unsigned four_mixed = 0xE, four_unknown = 0xF;
    unsigned four_nibble(std::uint32_t block) const { return fewer_four_[block / 2] >> (block % 2 * 4) & 0x0F; }
    bool four_set_up_ = false;
    std::array<std::uint8_t, 0x2000> fewer_four_;
};

// The columns that the characters of the `length` bytes at `run` take
// beyond one a byte, if the lead byte or block of each well-formed
// character of two bytes or more vouches for it (a byte of no well-formed
// character is one column, and adds nothing); run_not_counted otherwise,
// and always where the level has no vector code for it and the run is not
// ASCII. No character crosses the run's end, and the 63 bytes after it are
// readable.
constexpr int run_not_counted = INT_MIN;
using CountRun = int (*)(const char* run, std::size_t length, const VouchedLeads& leads);

}  // namespace srclist
