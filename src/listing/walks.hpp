// The walks of the listing: its one loop (listing.cpp), built once for each
// kind of vector code taken into it (kernels/walk_code.hpp), each with the
// kernels it calls through pointers. The ladder of levels (levels.hpp)
// chooses one of these with its kernels; nothing else calls them.
#pragma once

#include <span>

#include "kernels/walk_code.hpp"
#include "listing/settings.hpp"
#include "listing/source_blocks.hpp"
#include "listing/text_output.hpp"

namespace srclist {

enum class ListResult { listed, read_failed, write_failed };

// The whole listing of the source on the printer, through the input
// buffer (as list_source in listing.hpp), by the walk whose kernels these
// are: plain C++, or the walk built for AVX2, or for AVX-512.
ListResult list_walk(const SourceReader& read, std::span<char> input_buffer, const ListingTitle& title,
                     const Settings& settings, TextOutput& printer, const PlainWalk::Kernels& kernels);
#if SRCLIST_X86
ListResult list_walk(const SourceReader& read, std::span<char> input_buffer, const ListingTitle& title,
                     const Settings& settings, TextOutput& printer, const Avx2Walk::Kernels& kernels);
ListResult list_walk(const SourceReader& read, std::span<char> input_buffer, const ListingTitle& title,
                     const Settings& settings, TextOutput& printer, const Avx512Walk::Kernels& kernels);
#endif

}  // namespace srclist
