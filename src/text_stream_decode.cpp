// Cutting a block at its Ctrl-Z and dropping its carriage returns: with
// SSSE3 shuffles where the processor has them, memchr and memmove elsewhere.
#include "text_stream_decode.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && !defined(SRCLIST_PORTABLE_ONLY)
#include <immintrin.h>
#define SRCLIST_X86 1
#endif

namespace srclist {
namespace {

// `bytes[from]` is the first carriage return: each run between two of them
// moves down over the ones dropped so far.
std::size_t drop_with_memmove(char* bytes, std::size_t from, std::size_t size) {
    std::size_t out = from;
    for (std::size_t in = from; in < size;) {
        ++in;  // past the carriage return at `in`
        const void* next = std::memchr(bytes + in, '\r', size - in);
        const std::size_t end = next ? static_cast<std::size_t>(static_cast<const char*>(next) - bytes) : size;
        std::memmove(bytes + out, bytes + in, end - in);
        out += end - in;
        in = end;
    }
    return out;
}

#if SRCLIST_X86
// For each mask of the carriage returns among 8 bytes: the shuffle that
// packs the other bytes to the front, and how many they are.
struct PackTable {
    std::array<std::array<std::uint8_t, 8>, 256> order{};
    std::array<std::uint8_t, 256> kept{};
};

constexpr PackTable make_pack_table() {
    PackTable table;
    for (unsigned mask = 0; mask < 256; ++mask) {
        std::uint8_t kept = 0;
        for (std::uint8_t i = 0; i < 8; ++i)
            if ((mask >> i & 1) == 0) table.order[mask][kept++] = i;
        table.kept[mask] = kept;
        for (std::uint8_t i = kept; i < 8; ++i) table.order[mask][i] = 0x80;  // a zero byte
    }
    return table;
}

constexpr PackTable pack_table = make_pack_table();

// 16 bytes a step, each half packed by its shuffle and stored as 8 bytes.
// In place: the cursor `out` never passes `in`, so every store lands on
// bytes that have already been loaded.
__attribute__((target("ssse3"))) std::size_t drop_with_ssse3(char* bytes, std::size_t from, std::size_t size) {
    const __m128i cr = _mm_set1_epi8('\r');
    std::size_t out = from;
    std::size_t in = from;
    for (; size - in >= 16; in += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + in));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        for (const unsigned half : {0u, 1u}) {
            const unsigned bits = half == 0 ? mask & 0xFF : mask >> 8;
            const __m128i part = half == 0 ? v : _mm_srli_si128(v, 8);
            const __m128i order = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pack_table.order[bits].data()));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + out), _mm_shuffle_epi8(part, order));
            out += pack_table.kept[bits];
        }
    }
    for (; in < size; ++in)
        if (bytes[in] != '\r') bytes[out++] = bytes[in];
    return out;
}

bool has_ssse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

std::size_t drop_from(char* bytes, std::size_t from, std::size_t size, Simd simd) {
#if SRCLIST_X86
    if (simd == Simd::native && has_ssse3()) return drop_with_ssse3(bytes, from, size);
#else
    static_cast<void>(simd);
#endif
    return drop_with_memmove(bytes, from, size);
}

}  // namespace

std::size_t drop_carriage_returns(std::span<char> bytes, Simd simd) {
    const void* first = std::memchr(bytes.data(), '\r', bytes.size());
    if (first == nullptr) return bytes.size();
    return drop_from(bytes.data(), static_cast<std::size_t>(static_cast<const char*>(first) - bytes.data()),
                     bytes.size(), simd);
}

DecodedBlock decode_text_stream(std::span<char> block, Simd simd) {
    const void* end = std::memchr(block.data(), ctrl_z, block.size());
    if (end != nullptr) block = block.first(static_cast<std::size_t>(static_cast<const char*>(end) - block.data()));
    return {drop_carriage_returns(block, simd), end != nullptr};
}

}  // namespace srclist
