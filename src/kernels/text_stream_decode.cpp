// Cutting a block at its Ctrl-Z and dropping its carriage returns: found
// with AVX2 and dropped with SSSE3 shuffles or AVX-512's compress where the
// processor has them,
// memchr and memmove elsewhere.
// (Its figure is of 2026-12, when the choice was made; today's are in
// bench/README.md.)
#include "kernels/text_stream_decode.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "kernels/kernel_sets.hpp"
#include "kernels/vector_code.hpp"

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
[[SRCLIST_TARGET_SSSE3]] std::size_t drop_with_ssse3(char* bytes, std::size_t from, std::size_t size) {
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

// 64 bytes a step: the other bytes packed to the front by one compress
// and stored whole, the last step's load, compare and store masked to the
// bytes left. In place, as above: the store at `out` reaches no further
// than the bytes just loaded. The shuffles of SSSE3 took 1.44
// instructions a byte of CR LF source (callgrind, 30% of the listing's);
// with this the listing of 128 MiB took 0.925 of their CPU (2027-01-03).
[[SRCLIST_TARGET_AVX512]] std::size_t drop_with_avx512(char* bytes, std::size_t from, std::size_t size) {
    const __m512i cr = _mm512_set1_epi8('\r');
    std::size_t out = from;
    for (std::size_t in = from; in < size; in += 64) {
        const __mmask64 left = _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(std::min<std::size_t>(size - in, 64)));
        const __m512i v = _mm512_maskz_loadu_epi8(left, bytes + in);
        const __mmask64 kept = _mm512_mask_cmpneq_epi8_mask(left, v, cr);
        const auto count = static_cast<unsigned>(_mm_popcnt_u64(kept));
        _mm512_mask_storeu_epi8(bytes + out, _bzhi_u64(~std::uint64_t{0}, count), _mm512_maskz_compress_epi8(kept, v));
        out += count;
    }
    return out;
}

// The first carriage return or Ctrl-Z, in one pass where two searches with
// memchr took two (0.20 instructions a byte for both, 0.14 for this, on
// 8 MiB of long lines). Both bytes are below 32, with low four bits of
// their own, so one shuffle by the low four bits looks them up, as the
// marks of the listing do.
[[SRCLIST_TARGET_AVX2]] inline __m256i cr_or_ctrl_z_avx2(const char* at, __m256i table) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, v), v);
}

// The lookup by low four bits: each of the two bytes at its own low four
// bits, and elsewhere 0xFF, which equals no byte the shuffle looks up (a
// byte with its top bit set looks up 0).
constexpr char carriage_return = '\r';
static_assert((carriage_return & 0x0F) != (ctrl_z & 0x0F) && carriage_return < 16 && ctrl_z < 32);
alignas(16) constexpr std::array<char, 16> cr_or_ctrl_z_lookup = [] {
    std::array<char, 16> table{};
    table.fill(static_cast<char>(0xFF));
    table[carriage_return & 0x0F] = carriage_return;
    table[ctrl_z & 0x0F] = ctrl_z;
    return table;
}();

[[SRCLIST_TARGET_AVX2]] std::size_t first_cr_or_ctrl_z_avx2(const char* bytes, std::size_t size) {
    const __m256i table = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(cr_or_ctrl_z_lookup.data())));
    std::size_t i = 0;
    for (; size - i >= 128; i += 128) {
        const __m256i any = _mm256_or_si256(
            _mm256_or_si256(cr_or_ctrl_z_avx2(bytes + i, table), cr_or_ctrl_z_avx2(bytes + i + 32, table)),
            _mm256_or_si256(cr_or_ctrl_z_avx2(bytes + i + 64, table), cr_or_ctrl_z_avx2(bytes + i + 96, table)));
        if (!_mm256_testz_si256(any, any)) break;
    }
    for (; i < size; ++i)
        if (bytes[i] == '\r' || bytes[i] == ctrl_z) return i;
    return size;
}
#endif

std::size_t first_cr_or_ctrl_z_memchr(const char* bytes, std::size_t size) {
    const void* end = std::memchr(bytes, ctrl_z, size);
    const std::size_t ends = end ? static_cast<std::size_t>(static_cast<const char*>(end) - bytes) : size;
    const void* cr = std::memchr(bytes, '\r', ends);
    return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - bytes) : ends;
}

}  // namespace

const KernelSet<DecodeCode> decode_plain = {"plain", 0, {first_cr_or_ctrl_z_memchr, drop_with_memmove}};
#if SRCLIST_X86
const KernelSet<DecodeCode> decode_ssse3 = {"ssse3", needs::ssse3, {first_cr_or_ctrl_z_memchr, drop_with_ssse3}};
const KernelSet<DecodeCode> decode_avx2 = {"avx2", needs::avx2, {first_cr_or_ctrl_z_avx2, drop_with_ssse3}};
const KernelSet<DecodeCode> decode_avx512 = {"avx512", needs::avx512, {first_cr_or_ctrl_z_avx2, drop_with_avx512}};
#endif

// Most blocks hold neither byte, and are looked at once.
DecodedBlock decode_text_stream(std::span<char> block, const DecodeCode& code) {
    const std::size_t first = code.first_cr_or_ctrl_z(block.data(), block.size());
    if (first == block.size()) return {block.size(), false};
    const void* end = std::memchr(block.data() + first, ctrl_z, block.size() - first);
    if (end != nullptr) block = block.first(static_cast<std::size_t>(static_cast<const char*>(end) - block.data()));
    if (first == block.size()) return {first, true};  // the Ctrl-Z came first
    return {code.drop_from(block.data(), first, block.size()), end != nullptr};
}

}  // namespace srclist
