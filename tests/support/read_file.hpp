// The bytes of a whole file, for the tests and the servers they start.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace srclist::test {

// Every byte of the file; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace srclist::test
