// Widths kept by pairs of bytes and by blocks, the leads they vouch for,
// and runs counted a character at a time.
#include "listing/utf8_widths.hpp"

#include <bit>
#include <cstring>

namespace srclist {
namespace {

// How many bytes below 0x80 begin `bytes`, up to 7; at least 1 when the
// first is one. The 8 bytes are readable.
std::size_t ascii_before_high_byte(const char* bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        const std::uint64_t high = (word & 0x8080808080808080) | std::uint64_t{1} << 63;
        return static_cast<std::size_t>(std::countr_zero(high)) / 8;
    } else {
        std::size_t count = 0;
        while (count < 8 && static_cast<std::uint8_t>(bytes[count]) < 0x80) ++count;
        return count;
    }
}

}  // namespace

std::uint8_t Utf8Widths::learn_pair(std::uint8_t first, std::uint8_t second) {
    const char bytes[] = {static_cast<char>(first), static_cast<char>(second), '\x80', '\0'};
    const Utf8Char c = utf8_char_at(bytes);
    if (c.length < 2) return pair_by_character;
    const std::uint32_t base = c.length == 2 ? c.code : c.code & ~0x3Fu;
    const std::uint32_t last = c.length == 2 ? c.code : base + 0x3F;
    const int width = utf8_width(base);
    for (std::uint32_t code = base + 1; code <= last; ++code)
        if (utf8_width(code) != width) return pair_by_character;
    const auto length = static_cast<unsigned>(c.length);
    return static_cast<std::uint8_t>(length << 2 | (length - static_cast<unsigned>(width)));
}

// Vouched for where all 64 of its pairs hold characters of one kind, of
// one column fewer than their bytes or of two fewer; a lead of mixed
// blocks stops at the first block that differs. Any other lead of two or
// three bytes is vouched for by block, and its blocks learned so far are
// learned now, as they will not be met as pairs unknown.
void Utf8Widths::learn_lead(std::uint8_t first) {
    leads_learned_ |= std::uint64_t{1} << (first - first_paired);
    const auto learned = [this, first](unsigned second) {
        std::uint8_t& place = pair(first, static_cast<std::uint8_t>(second));
        if (place == pair_unknown) place = learn_pair(first, static_cast<std::uint8_t>(second));
        return place;
    };
    const std::uint8_t kind = learned(0x80);
    unsigned second = 0x81;
    while (second <= 0xBF && learned(second) == kind) ++second;
    const int fewer = kind & 3;
    if (second > 0xBF && kind != pair_by_character && (fewer == 1 || fewer == 2)) {
        vouched_.vouch(first, fewer);
        return;
    }
    if (utf8_leads[first].length == 1) return;  // 0xC0 and 0xC1 begin no well-formed sequence
    leads_by_block_ |= std::uint64_t{1} << (first - first_paired);
    vouched_.vouch_by_block(first);
    if (first < 0xE0) {
        learn_block(first, 0x80);
        return;
    }
    for (unsigned known = 0x80; known <= 0xBF; ++known)
        if (pair(first, static_cast<std::uint8_t>(known)) != pair_unknown)
            learn_block(first, static_cast<std::uint8_t>(known));
}

// The 64 characters that differ from (first, second) in their last byte,
// each with its own width: the pair's, where it keeps one for all 64 of a
// lead of three bytes, or 64 calls of wcwidth(). A block that is not
// well-formed stays unvouched.
void Utf8Widths::learn_block(std::uint8_t first, std::uint8_t second) {
    const std::uint8_t place = pair(first, second);
    if (first >= 0xE0 && place != pair_unknown && place != pair_by_character) {
        const unsigned fewer = place & 3u;
        const std::uint64_t all = ~std::uint64_t{0};
        vouched_.vouch_block(first, second, {(fewer & 1) != 0 ? all : 0, (fewer & 2) != 0 ? all : 0});
        return;
    }
    const char bytes[] = {static_cast<char>(first), static_cast<char>(second), '\x80', '\0'};
    const Utf8Char c = utf8_char_at(bytes);
    if (c.length < 2) return;
    const std::uint32_t base = c.length == 2 ? c.code & ~0x3Fu : c.code;
    VouchedLeads::Block block;
    for (unsigned last = 0; last < 64; ++last) {
        const int fewer = static_cast<int>(c.length) - utf8_width(base + last);
        if (fewer < 1 || fewer > 3) continue;
        block.fewer_low |= std::uint64_t(fewer & 1) << last;
        block.fewer_high |= std::uint64_t(fewer >> 1) << last;
    }
    vouched_.vouch_block(first, second, block);
}

// A pair met for the first time, and its lead and block if they are new.
void Utf8Widths::learn(std::uint8_t first, std::uint8_t second) {
    std::uint8_t& place = pair(first, second);
    place = learn_pair(first, second);
    if ((leads_learned_ >> (first - first_paired) & 1) == 0) {
        learn_lead(first);
    } else if (first >= 0xE0 && by_block(first)) {
        learn_block(first, second);
    }
}

int Utf8Widths::columns_one_by_one(const char* text, std::size_t from, std::size_t to) {
    const auto byte = [text](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
    int beyond = 0;
    for (std::size_t at = from; at < to;) {
        const std::uint8_t first = byte(at);
        if (first < 0x80) {
            at += ascii_before_high_byte(text + at);  // may go past `to`, which ends the loop
            continue;
        }
        if (first >= first_paired && first <= last_paired) {
            const std::uint8_t& place = pair(first, byte(at + 1));
            if (place == pair_unknown) learn(first, byte(at + 1));
            const unsigned length = place >> 2;  // 0 for a pair counted by character
            if (length == 2 || (length == 3 && (byte(at + 2) & 0xC0) == 0x80)) {
                beyond -= place & 3;
                at += length;
                continue;
            }
        }
        const Utf8Char c = utf8_char_at(text + at);
        if (c.length > 1) beyond += width(c.code) - static_cast<int>(c.length);
        at += c.length;
    }
    return beyond;
}

}  // namespace srclist
