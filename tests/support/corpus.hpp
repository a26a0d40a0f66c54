// Deterministic test and benchmark sources: the same kind, seed and size
// always give the same bytes. Each kind stresses another part of the
// listing: copying plain runs, dropping carriage returns, splitting long
// lines into reads, expanding tabs, and the per-line work of tiny lines.
// The bytes are made a block at a time, so any size takes the same memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

namespace srclist::corpus {

enum class Kind { c_source, c_source_crlf, long_lines, dense_tabs, tiny_lines, random_bytes };

struct KindName {
    Kind kind;
    std::string_view name;
};

inline constexpr std::array<KindName, 6> kind_names{{
    {Kind::c_source, "c"},
    {Kind::c_source_crlf, "crlf"},
    {Kind::long_lines, "long"},
    {Kind::dense_tabs, "tabs"},
    {Kind::tiny_lines, "tiny"},
    {Kind::random_bytes, "random"},
}};

inline std::optional<Kind> kind_named(std::string_view name) {
    for (const KindName& k : kind_names)
        if (k.name == name) return k.kind;
    return std::nullopt;
}

// splitmix64: small, fast and the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    // A number from 0 to bound - 1.
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }

private:
    std::uint64_t state_;
};

// Makes the bytes of one kind, a line at a time, into blocks that the caller
// takes away.
class Generator {
public:
    // Room for the longest line any kind makes.
    static constexpr std::size_t max_line = 4096;

    Generator(Kind kind, std::uint64_t seed) : kind_(kind), random_(seed) {}

    // Fills `block` (at least max_line bytes) with whole lines and returns
    // how many bytes it holds.
    std::size_t fill(std::span<char> block) {
        std::size_t used = 0;
        while (block.size() - used >= max_line) used += line(block.subspan(used));
        return used;
    }

private:
    static constexpr std::string_view code_chars =
        "abcdefghijklmnopqrstuvwxyz_abcdefghijklmnopqrstuvwxyz  ();,=+-*<>[]{}0123456789\"'.&|!#/";
    static constexpr std::string_view text_chars =
        "The quick brown fox jumps over the lazy dog 0123456789 ,.;:-+=()[]{}<>/*ABCDEFGHIJKLMNOPQRSTUVWXYZ";

    char code_char() { return code_chars[random_.below(code_chars.size())]; }

    // Writes one line at `out` and returns its length.
    std::size_t line(std::span<char> out) {
        std::size_t n = 0;
        auto put = [&](char c) { out[n++] = c; };
        switch (kind_) {
        case Kind::c_source:
        case Kind::c_source_crlf: {
            // Mostly 0 to 100 characters, tab-indented, some inner tabs.
            if (random_.below(8) != 0) {
                const std::size_t indent = random_.below(5);
                for (std::size_t i = 0; i < indent; ++i) put('\t');
                const std::size_t length = random_.below(20) == 0 ? 100 + random_.below(60)
                                                                   : random_.below(70);
                const std::size_t inner_tab = random_.below(6) == 0 ? random_.below(length + 1) : length + 1;
                for (std::size_t i = 0; i < length; ++i) {
                    if (i == inner_tab) put('\t');
                    put(code_char());
                }
            }
            if (kind_ == Kind::c_source_crlf) put('\r');
            put('\n');
            break;
        }
        case Kind::long_lines: {
            const std::size_t length = 300 + random_.below(1701);
            for (std::size_t i = 0; i < length; ++i) put(text_chars[random_.below(text_chars.size())]);
            put('\n');
            break;
        }
        case Kind::dense_tabs: {
            // Short fields between runs of tabs, as in tab-aligned tables.
            const std::size_t fields = 1 + random_.below(12);
            for (std::size_t f = 0; f < fields; ++f) {
                const std::size_t tabs = 1 + random_.below(3);
                for (std::size_t i = 0; i < tabs; ++i) put('\t');
                const std::size_t length = random_.below(6);
                for (std::size_t i = 0; i < length; ++i) put(code_char());
            }
            put('\n');
            break;
        }
        case Kind::tiny_lines:
            if (random_.below(2) != 0) put(code_char());
            put('\n');
            break;
        case Kind::random_bytes: {
            // Any byte but Ctrl-Z, which would end the data, with the ones
            // the listing treats specially made common, and lines long and
            // short enough to cross every limit.
            static constexpr char special[] = {'\0', '\t', '\n', '\r', '\f'};
            const std::size_t length = random_.below(4) == 0 ? random_.below(400) : random_.below(40);
            for (std::size_t i = 0; i < length; ++i) {
                const std::size_t pick = random_.below(64);
                if (pick < std::size(special)) {
                    put(special[pick]);
                } else {
                    const char c = static_cast<char>(random_.below(256));
                    put(c == '\x1A' ? '\x1B' : c);
                }
            }
            put('\n');
            break;
        }
        }
        return n;
    }

    Kind kind_;
    Random random_;
};

}  // namespace srclist::corpus
