// Widths learned a block at a time, the leads they vouch for, and runs
// counted a character at a time.
#include "listing/utf8_widths.hpp"

#include <bit>

#include "kernels/swar.hpp"

namespace srclist {
namespace {

// How many bytes below 0x80 begin `bytes`, up to 7; at least 1 when the
// first is one. The 8 bytes are readable. (The top bit set stops the count
// at the eighth byte, whatever it holds.)
std::size_t ascii_before_high_byte(const char* bytes) {
    const std::uint64_t high = (swar::load_in_memory_order(bytes) & swar::every_byte(0x80)) | std::uint64_t{1} << 63;
    return static_cast<std::size_t>(std::countr_zero(high)) / 8;
}

}  // namespace

// The 64 characters of the block that begins at `first`, each with its
// count of columns fewer than its bytes; the count they all share where
// it is 1 or 2, else mixed.
std::uint8_t Utf8Widths::learn_characters(std::uint32_t first, std::size_t length) {
    std::uint8_t shared = 0;
    for (std::uint32_t code = first; code < first + 64; ++code) {
        const auto fewer = static_cast<std::uint8_t>(static_cast<int>(length) - utf8_width(code));
        vouched_.vouch_character(code, fewer);
        shared = code == first || fewer == shared ? fewer : mixed;
    }
    return shared == 1 || shared == 2 ? shared : mixed;
}

// The block of a well-formed character of two or three bytes, met for the
// first time, and what it says of its lead.
void Utf8Widths::learn_block(std::uint32_t code, std::size_t length) {
    const std::uint32_t first = code & ~0x3Fu;
    const auto lead = static_cast<std::uint8_t>(length == 2 ? 0xC0 | first >> 6 : 0xE0 | first >> 12);
    const std::uint8_t fewer = learn_characters(first, length);
    Lead& known = leads_[lead - first_lead];
    known.fewer = known.blocks == 0 || known.fewer == fewer ? fewer : mixed;
    ++known.blocks;
    if ((length == 2 || known.blocks == 64) && known.fewer != mixed) {
        vouched_.vouch(lead, known.fewer);
        return;
    }
    vouched_.vouch_by_character(lead);
    if (length == 3 && known.blocks == 32 && known.fewer != mixed) {
        const Utf8Lead range = utf8_leads[lead];
        for (std::uint32_t second = range.second_low; second <= range.second_high; ++second) {
            const std::uint32_t other = (lead & 0x0Fu) << 12 | (second & 0x3Fu) << 6;
            if (vouched_.fewer(other) == VouchedLeads::not_vouched) learn_block(other, 3);
        }
    }
}

// The count of a well-formed character of two or three bytes, its block
// learned if it is new.
unsigned Utf8Widths::columns_fewer(std::uint32_t code, std::size_t length) {
    if (vouched_.fewer(code) == VouchedLeads::not_vouched) learn_block(code, length);
    return vouched_.fewer(code);
}

// The count of a character of four bytes: by its block, learned when first
// met (text uses few blocks beyond U+FFFF, and random code points use them
// all, which 64 calls of wcwidth() a block learn once); a block of mixed
// widths by the character's own width.
unsigned Utf8Widths::four_bytes_fewer(std::uint32_t code) {
    unsigned fewer = vouched_.fewer_four(code);
    if (fewer == VouchedLeads::not_vouched) {
        const std::uint32_t first = code & ~0x3Fu;
        unsigned shared = 4 - static_cast<unsigned>(utf8_width(first));
        for (std::uint32_t other = first + 1; other < first + 64; ++other)
            if (4 - static_cast<unsigned>(utf8_width(other)) != shared) shared = VouchedLeads::mixed_block;
        vouched_.vouch_four_block(first, static_cast<std::uint8_t>(shared));
        fewer = shared;
    }
    return fewer == VouchedLeads::mixed_block ? 4 - static_cast<unsigned>(width(code)) : fewer;
}

int Utf8Widths::columns_one_by_one(const char* text, std::size_t from, std::size_t to) {
    int beyond = 0;
    for (std::size_t at = from; at < to;) {
        const auto* c = reinterpret_cast<const unsigned char*>(text + at);
        if (c[0] < 0x80) {
            at += ascii_before_high_byte(text + at);  // may go past `to`, which ends the loop
            continue;
        }
        // Most characters are of two or three bytes and learned: read from
        // the table by their bytes, with no decoding.
        if (c[0] >= 0xC0 && c[0] < 0xF0 && vouched_.any_character() && (c[1] & 0xC0) == 0x80) {
            const bool three = c[0] >= 0xE0;
            if (!three || (c[2] & 0xC0) == 0x80) {
                const unsigned fewer = three ? vouched_.fewer_of_three(c) : vouched_.fewer_of_two(c);
                if (fewer != VouchedLeads::not_vouched) {
                    beyond -= static_cast<int>(fewer);
                    at += three ? 3 : 2;
                    continue;
                }
            }
        }
        const Utf8Char character = utf8_char_at(text + at);
        if (character.length == 2 || character.length == 3) {
            beyond -= static_cast<int>(columns_fewer(character.code, character.length));
        } else if (character.length == 4) {
            beyond -= static_cast<int>(four_bytes_fewer(character.code));
        }
        at += character.length;
    }
    return beyond;
}

}  // namespace srclist
