// make_corpus KIND MIB [SEED]: writes MIB mebibytes of one kind of source
// to standard output, the same bytes for the same arguments.
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "corpus.hpp"

namespace {

bool write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(1, bytes.data(), bytes.size());
        if (count <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

template <typename T>
bool parse(std::string_view text, T& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

int usage() {
    std::fputs("usage: make_corpus KIND MIB [SEED]\n       make_corpus --kinds   (the kinds, one a line: name, tab, title)\n",
               stderr);
    return 2;
}

// The one list of kinds, for the scripts that make every kind.
int list_kinds() {
    for (const srclist::corpus::KindName& k : srclist::corpus::kind_names)
        std::printf("%.*s\t%.*s\n", static_cast<int>(k.name.size()), k.name.data(), static_cast<int>(k.title.size()),
                    k.title.data());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--kinds") return list_kinds();
    if (argc < 3 || argc > 4) return usage();
    const auto kind = srclist::corpus::kind_named(argv[1]);
    std::size_t mib = 0;
    std::uint64_t seed = 1;
    if (!kind || !parse(argv[2], mib) || (argc == 4 && !parse(argv[3], seed))) return usage();

    static std::array<char, 256 * 1024> block;
    srclist::corpus::Generator generator(*kind, seed);
    // Whole lines until the size is reached; the last block is cut to it.
    for (std::size_t left = mib * 1024 * 1024; left > 0;) {
        const std::size_t made = generator.fill(block);
        const std::size_t n = made < left ? made : left;
        if (!write_all({block.data(), n})) return 1;
        left -= n;
    }
    return 0;
}
