// The listing loop: takes the source a block at a time and writes the
// paginated listing, with a header at the top of every page and a form feed
// between pages and at the end.
//
// The words of the listing's code, each with one meaning:
//   block    what one call of the reader gives, decoded as a text stream
//            (cut at a Ctrl-Z, its carriage returns dropped)
//   region   the unfinished read carried from the block before, then the
//            next block: whole reads only, followed by a sentinel line feed
//   read     up to 159 characters of the source, ending early after a line
//            feed: the text of one printed line
//   line     one printed line: a read's text up to any NUL, then CR LF; a
//            page holds -L of them after its head
//   mark     a byte that a read must look at: line feed, NUL, and tab where
//            tabs are expanded; in UTF-8, until a region's first byte above
//            0x7F, that byte too
//   run      bytes between two marks, copied as they are; a run of tabs is
//            tabs in a row, whose spaces come from one lookup
//   piece    a run and the mark that ends it
//   stretch  up to 128 bytes of short lines with no mark but line
//            feeds, listed in one step
//   reading  how a region is read: as bytes in the C locale; in UTF-8 as
//            ASCII (byte mode's code, with the bytes above 0x7F marked
//            too) up to the region's first byte above 0x7F, then as
//            characters
//   walk     the listing's loop over the regions (listing_walk.hpp), built once
//            for each kind of vector code taken into it (PlainWalk,
//            Avx2Walk in kernels/walk_code.hpp), with the kernels it calls
//            through pointers
//   level    a row of the ladder (levels.hpp): a walk and its kernels,
//            there where the processor has what their code is built for
//   window   the room in the printer's buffer that the listing stores into,
//            its one way to the printer
#pragma once

#include <cstddef>
#include <span>

#include "listing/levels.hpp"
#include "listing/settings.hpp"
#include "listing/source_blocks.hpp"
#include "listing/text_output.hpp"
#include "listing/walks.hpp"

namespace srclist {

// The input buffer holds at least this many bytes, and the printer's
// buffer at least the other: the room of the window the listing stores
// through.
constexpr std::size_t min_input_buffer = SourceBlocks::min_buffer;
constexpr std::size_t min_output_buffer = 16 * 1024;

// Lists the whole source on the printer in the caller's memory, with
// the kernels of `level`. A read that fails ends the listing as the end of
// the file does, and then the result tells of it; after a failed write
// nothing more is listed.
inline ListResult list_source(const SourceReader& read, const ListingMemory& memory, const ListingTitle& title,
                              const Settings& settings, TextOutput& printer, SimdLevel level) {
    return list_at(level, read, memory, title, settings, printer);
}

}  // namespace srclist
