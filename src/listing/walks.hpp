// The walks of the listing: its one loop (listing_walk.hpp), built once for each
// kind of vector code taken into it (kernels/walk_code.hpp), each with the
// kernels it calls through pointers. The ladder of levels (levels.hpp)
// chooses one of these with its kernels; nothing else calls them.
#pragma once

#include <optional>
#include <span>

#include "kernels/walk_code.hpp"
#include "listing/settings.hpp"
#include "listing/source_blocks.hpp"
#include "listing/text_output.hpp"
#include "listing/utf8_widths.hpp"

namespace srclist {

enum class ListResult { listed, read_failed, write_failed };

// The memory a listing works in, the caller's: the input buffer, and room
// for the tables of UTF-8 widths (some 80 KiB), made anew at the start of
// each listing. The program keeps both in static storage, where a small
// stack (ulimit -s) does not have to hold them.
struct ListingMemory {
    std::span<char> input;
    std::optional<Utf8Widths>& widths;
};

// The whole listing of the source on the printer, through the input
// buffer (as list_source in listing.hpp), by the walk whose kernels these
// are (a walk's Kernels, kernels/walk_code.hpp): plain C++, or the walk
// built for AVX2, or for AVX-512. Each is built in a unit of its own
// (listing/walk_*.cpp).
template <typename Kernels>
ListResult list_walk(const SourceReader& read, const ListingMemory& memory, const ListingTitle& title,
                     const Settings& settings, TextOutput& printer, const Kernels& kernels);

}  // namespace srclist
