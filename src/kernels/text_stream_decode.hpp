// The input side of the text stream, a block at a time: a Ctrl-Z ends the
// data and carriage returns are dropped wherever they stand. Nothing after
// this step sees either byte.
#pragma once

#include <cstddef>
#include <span>

namespace srclist {

constexpr char ctrl_z = 26;

struct DecodedBlock {
    std::size_t size;  // of the bytes kept, now at the front of the block
    bool data_ended;   // a Ctrl-Z ended the data in this block
};

// The code that decoding runs at one level, chosen once for the run.
struct DecodeCode {
    // The offset of the first carriage return or Ctrl-Z, or the size.
    std::size_t (*first_cr_or_ctrl_z)(const char* bytes, std::size_t size);
    // Drops the carriage returns from `from`, which is one; the bytes kept.
    std::size_t (*drop_from)(char* bytes, std::size_t from, std::size_t size);
};

// Decodes `block` in place.
DecodedBlock decode_text_stream(std::span<char> block, const DecodeCode& code);

}  // namespace srclist
