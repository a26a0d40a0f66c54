// Lists a source held in memory through list_source, as the program does,
// and keeps what the printer receives.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "face/title.hpp"
#include "listing/listing.hpp"

namespace srclist::test {

struct Capture {
    std::string printed;
    ListResult result = ListResult::listed;
    bool empty_write = false;  // the printer was once asked to write nothing
    bool overran = false;      // a byte was stored past the printer's buffer
};

// Bytes past the printer's buffer that nothing may store to: a store past
// the room the listing reserved shows there in any build, where in most it
// would not crash.
inline constexpr std::size_t guard_bytes = 4096;
inline constexpr char guard_byte = '\xA5';

// The smallest printer's buffer the listing takes: the window's room.
inline constexpr std::size_t least_output = min_output_buffer;

struct Buffers {
    std::size_t input = 128 * 1024;
    std::size_t output = 128 * 1024;
};

// One read of at most `most` bytes from what is left of the source.
inline std::ptrdiff_t read_from(std::string_view& source, std::span<char> buffer, std::size_t most) {
    const std::size_t n = std::min({source.size(), buffer.size(), most});
    std::copy_n(source.data(), n, buffer.data());
    source.remove_prefix(n);
    return static_cast<std::ptrdiff_t>(n);
}

// Gives the source in reads of at most `block` bytes.
inline SourceReader reads_of(std::string_view source, std::size_t block) {
    return [source, block](std::span<char> buffer) mutable { return read_from(source, buffer, block); };
}

// Gives the source in reads of the given sizes, then the rest at once.
inline SourceReader reads_sized(std::string_view source, std::vector<std::size_t> sizes) {
    return [source, sizes = std::move(sizes), next = std::size_t{0}](std::span<char> buffer) mutable {
        return read_from(source, buffer, next < sizes.size() ? sizes[next++] : buffer.size());
    };
}

inline Capture capture(const SourceReader& read, const Settings& settings = {}, Buffers buffers = {},
                       SimdLevel level = best_level(), std::string_view file_name = "prog.c") {
    Capture captured;
    std::vector<char> output(buffers.output + guard_bytes, guard_byte);
    const std::span<char> buffer = std::span(output).first(buffers.output);
    TextOutput printer(buffer, [&captured](std::string_view bytes) {
        captured.empty_write = captured.empty_write || bytes.empty();
        captured.printed += bytes;
        return true;
    });
    std::vector<char> input(buffers.input);
    std::optional<Utf8Widths> widths;
    captured.result = list_source(read, {input, widths}, make_listing_title(file_name, settings.charset), settings,
                                  printer, level);
    captured.overran = std::any_of(output.begin() + static_cast<std::ptrdiff_t>(buffers.output), output.end(),
                                   [](char c) { return c != guard_byte; });
    return captured;
}

// The source in reads of at most `block` bytes.
inline Capture capture(std::string_view source, const Settings& settings = {}, std::size_t block = 128 * 1024,
                       Buffers buffers = {}, SimdLevel level = best_level(), std::string_view file_name = "prog.c") {
    return capture(reads_of(source, block), settings, buffers, level, file_name);
}

// What the printer receives from listing `source` in reads of at most
// `block` bytes through an output buffer of `output` bytes: the one helper
// of the tests that compare listings. A listing that does not end as listed
// comes back with a last line that says so, which no expected listing has,
// and so does one that stored past the printer's buffer.
inline std::string listed(std::string_view source, const Settings& settings = {}, std::size_t block = 128 * 1024,
                          std::size_t output = least_output, SimdLevel level = best_level()) {
    const Capture captured = capture(source, settings, block, {block + min_input_buffer, output}, level);
    if (captured.overran) return captured.printed + "\n(the listing stored past its buffer)";
    if (captured.result == ListResult::listed) return captured.printed;
    return captured.printed + "\n(the listing did not end as listed)";
}

}  // namespace srclist::test
