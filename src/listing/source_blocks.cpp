// Reading the source into regions of whole reads.
#include "listing/source_blocks.hpp"

#include <cstring>

#include "kernels/text_stream_decode.hpp"
#include "listing/check.hpp"

namespace srclist {

SourceBlocks::SourceBlocks(const SourceReader& read, std::span<char> buffer, const DecodeCode& decode)
    : read_(read), buffer_(buffer), decode_(decode) {
    SRCLIST_CHECK(buffer.size() >= min_buffer);
}

SourceBlocks::Region SourceBlocks::next() {
    // The block begins at the same offset in each call, so the carried bytes can wait right before
    // it; tail_room is held back so that even a full block leaves space for the sentinel.
    const std::span<char> block = buffer_.subspan(carry_room, buffer_.size() - carry_room - tail_room);
    const std::ptrdiff_t count = read_(block);
    SRCLIST_CHECK(count <= static_cast<std::ptrdiff_t>(block.size()));
    DecodedBlock decoded{0, true};  // the end of the file, or a failed read
    if (count > 0) decoded = decode_text_stream(block.first(static_cast<std::size_t>(count)), decode_);

    // With 10 bytes carried, the region starts 10 bytes before the block, at offset 151 of the
    // buffer.
    char* const text = block.data() - carried_;
    const std::size_t size = carried_ + decoded.size;
    text[size] = '\n';
    std::memset(text + size + 1, 0, tail_room - 1);
    return {{text, size}, decoded.data_ended, count < 0};
}

void SourceBlocks::carry(std::string_view rest) {
    SRCLIST_CHECK(rest.size() <= carry_room);
    // The rest may overlap its new place in the buffer, hence memmove; an empty rest still resets
    // the count below.
    if (!rest.empty()) std::memmove(buffer_.data() + carry_room - rest.size(), rest.data(), rest.size());
    carried_ = rest.size();
}

}  // namespace srclist
