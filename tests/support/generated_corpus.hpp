// Generated sources of every kind, as strings, for the tests that compare
// the listing against the byte-at-a-time reading of its rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "corpus.hpp"

namespace srclist::test {

// About `size` bytes of one kind, in whole lines.
inline std::string generated(corpus::Kind kind, std::size_t size, std::uint64_t seed = 1) {
    corpus::Generator generator(kind, seed);
    std::vector<char> block(2 * corpus::Generator::max_line);
    std::string bytes;
    while (bytes.size() < size) bytes.append(block.data(), generator.fill(block));
    return bytes;
}

}  // namespace srclist::test
