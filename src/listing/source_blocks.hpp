// The source as regions of whole reads. Each region is the unfinished read
// carried from the region before (fewer than 159 bytes and the 3 that decide
// whether a UTF-8 character crosses its end, no line feed) followed by the next block of the source, decoded as a text stream; so no
// read is ever cut by the end of a block. The input buffer holds room for
// the carried read in front of the block and room behind it for the
// sentinel line feed and the bytes a 64-byte load may read past it.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "kernels/marked_bytes.hpp"
#include "kernels/text_stream_decode.hpp"
#include "listing/read_rule.hpp"
#include "listing/settings.hpp"

namespace srclist {

// Fills the buffer with the next bytes of the source: the count, 0 at its
// end, or a negative number when the read failed.
using SourceReader = std::function<std::ptrdiff_t(std::span<char> buffer)>;

class SourceBlocks {
public:
    static constexpr std::size_t carry_room = read_reach<true> - 1;
    static constexpr std::size_t tail_room = mark_word_span;
    static constexpr std::size_t min_buffer = carry_room + 1 + tail_room;

    struct Region {
        std::string_view text;  // followed by the sentinel and tail_room - 1 zero bytes
        bool last;              // the data ends with it
        bool read_failed;       // and it ends because a read failed
    };

    // `buffer` holds at least min_buffer bytes.
    SourceBlocks(const SourceReader& read, std::span<char> buffer, const DecodeCode& decode);

    // Reads the next block. After the last region there is none.
    Region next();

    // The unfinished read at the end of the region, kept for the next one.
    void carry(std::string_view rest);

private:
    const SourceReader& read_;
    std::span<char> buffer_;
    DecodeCode decode_;
    std::size_t carried_ = 0;
};

}  // namespace srclist
