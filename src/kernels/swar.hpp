// Eight bytes in one 64-bit word, for the plain C++ paths that look at
// several bytes at once: the marks, and the stretches of short lines. On
// either byte order.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace srclist::swar {

constexpr std::uint64_t every_byte(std::uint8_t value) { return 0x0101010101010101u * value; }

// The top bit of each byte of `word` that is not zero, and garbage below
// it: no carry crosses a byte, so no byte's top bit is set falsely.
constexpr std::uint64_t nonzero_bytes(std::uint64_t word) {
    constexpr std::uint64_t low7 = every_byte(0x7F);
    return ((word & low7) + low7) | word;
}

// The top bit of each byte of `word` that equals `value`, and nothing else.
constexpr std::uint64_t bytes_equal(std::uint64_t word, char value) {
    return ~nonzero_bytes(word ^ every_byte(static_cast<std::uint8_t>(value))) & every_byte(0x80);
}

// Eight bytes, the first in memory as byte 0 (the low end) on any processor.
inline std::uint64_t load_in_memory_order(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// The top bits of the eight bytes, gathered into 8 bits in memory order by
// one multiplication (each bit lands on its own place, so nothing carries).
constexpr std::uint64_t gather_top_bits(std::uint64_t hits) { return (hits >> 7) * 0x0102040810204080u >> 56; }

}  // namespace srclist::swar
