// The listing loop: takes the source a block at a time and writes the
// paginated listing, with a header at the top of every page and a form feed
// between pages and at the end.
#pragma once

#include <cstddef>
#include <span>

#include "settings.hpp"
#include "simd.hpp"
#include "source_blocks.hpp"
#include "text_output.hpp"

namespace srclist {

enum class ListResult { listed, read_failed, write_failed };

// The input buffer holds at least this many bytes.
constexpr std::size_t min_input_buffer = SourceBlocks::min_buffer;

// Lists the whole source on the printer through one input buffer. A read
// that fails ends the listing as the end of the file does, and then the
// result tells of it; after a failed write nothing more is listed.
ListResult list_source(const SourceReader& read, std::span<char> input_buffer, const ListingTitle& title,
                       const Settings& settings, TextOutput& printer, Simd simd = Simd::native);

}  // namespace srclist
