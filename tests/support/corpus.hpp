// Deterministic test and benchmark sources: the same kind, seed and size
// always give the same bytes. Each kind stresses another part of the
// listing: copying plain runs, dropping carriage returns, splitting long
// lines into reads, expanding tabs, the per-line work of tiny lines, UTF-8
// text before tabs (as real comments hold it, or all of it beyond ASCII),
// and every kind of UTF-8 sequence, whole or not.
// The bytes are made a block at a time, so any size takes the same memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

#include "listing/utf8.hpp"

namespace srclist::corpus {

enum class Kind {
    c_source,
    c_source_crlf,
    long_lines,
    dense_tabs,
    tiny_lines,
    utf8_source,
    random_bytes,
    utf8_mixed,
    utf8_scripts,
};

struct KindName {
    Kind kind;
    std::string_view name;   // as make_corpus takes it
    std::string_view title;  // in the benchmark's tables
};

inline constexpr std::array<KindName, 9> kind_names{{
    {Kind::c_source, "c", "C-like source (LF)"},
    {Kind::c_source_crlf, "crlf", "C-like source (CR LF)"},
    {Kind::long_lines, "long", "long lines"},
    {Kind::dense_tabs, "tabs", "dense tabs"},
    {Kind::tiny_lines, "tiny", "tiny lines"},
    {Kind::utf8_source, "utf8", "UTF-8 comments and strings"},
    {Kind::random_bytes, "random", "random bytes"},
    {Kind::utf8_mixed, "utf8-mixed", "UTF-8 of every width, mixed"},
    {Kind::utf8_scripts, "utf8-scripts", "text of every script"},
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

    // Words among the pieces of UTF-8: accented Latin, Cyrillic, Greek, CJK
    // (two columns a character), and ASCII, with a combining accent here
    // and there.
    static constexpr std::array<std::string_view, 24> words = {
        "café", "Grüße", "naïve", "señor", "façade", "déjà", "über", "Ångström",
        "привет", "строка", "комментарий", "файл", "λόγος", "κόσμε", "αλφα", "ωμέγα",
        "中文", "注释", "日本語", "字符串", "e\xCC\x81", "value", "the", "count",
    };

    std::string_view word() { return words[random_.below(words.size())]; }

    // The text of comments and strings, one language a line: English, and
    // accented Latin (with a combining accent here and there), Greek,
    // Cyrillic, Chinese, Japanese (kana among the kanji) and Korean; the
    // last three take two columns a character, Chinese and Japanese with
    // no spaces between words.
    struct Language {
        std::array<std::string_view, 12> words;
        bool spaced;
        std::string_view open, close, stop;  // quotes, and the end of a sentence
    };
    static constexpr std::array<Language, 7> languages = {{
        {{"the", "value", "count", "returns", "buffer", "line", "file", "is", "not", "don’t", "it’s", "of"},
         true, "“", "”", "."},
        {{"café", "Grüße", "naïve", "señor", "façade", "déjà", "über", "Ångström", "le", "und", "où",
          "e\xCC\x81"},
         true, "«", "»", "."},
        {{"λόγος", "κόσμε", "αλφα", "ωμέγα", "και", "το", "αρχείο", "γραμμή", "τιμή", "δεν", "είναι", "η"},
         true, "«", "»", "."},
        {{"привет", "строка", "комментарий", "файл", "и", "не", "значение", "буфер", "в", "это", "ґанок",
          "їжак"},
         true, "«", "»", "."},
        {{"中文", "注释", "字符串", "文件", "返回", "缓冲区", "行", "的", "值", "打开", "，", "不"},
         false, "“", "”", "。"},
        {{"日本語", "ファイル", "を", "開く", "この", "関数", "は", "バッファ", "の", "行", "です", "、"},
         false, "「", "」", "。"},
        {{"파일을", "엽니다", "이", "함수는", "버퍼", "줄", "값을", "반환합니다", "문자열", "주석", "없음", "의"},
         true, "“", "”", "."},
    }};

    // Words of one language, with the punctuation of real comments:
    // quotes, dashes of both lengths and an ellipsis, often.
    template <typename Put>
    void text(const Language& language, std::size_t count, Put put) {
        const auto put_all = [&put](std::string_view bytes) {
            for (const char c : bytes) put(c);
        };
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) {
                const std::size_t pick = random_.below(12);
                put_all(pick == 0 ? " — " : pick == 1 ? " – " : language.spaced ? " " : "");
            }
            const std::string_view w = language.words[random_.below(language.words.size())];
            if (random_.below(8) == 0) {
                put_all(language.open), put_all(w), put_all(language.close);
            } else {
                put_all(w);
            }
        }
        const std::size_t end = random_.below(6);
        put_all(end == 0 ? "…" : end == 1 ? language.stop : "");
    }

    // C-like source whose strings and comments are text of some language,
    // with comments aligned by tabs after the strings; English in two lines
    // of three, as in most source, or in none.
    template <typename Put>
    void utf8_line(bool english, Put put) {
        const std::size_t indent = random_.below(4);
        for (std::size_t i = 0; i < indent; ++i) put('\t');
        const Language& language =
            languages[english && random_.below(3) != 0 ? 0 : 1 + random_.below(languages.size() - 1)];
        switch (random_.below(6)) {
        case 0:  // a comment alone
            put('/'), put('/'), put(' '), text(language, 1 + random_.below(8), put);
            break;
        case 1:  // code, a string, and a comment after tabs
            for (std::size_t i = random_.below(20); i > 0; --i) put(code_char());
            put('"'), text(language, 1 + random_.below(3), put), put('"'), put(';');
            for (std::size_t i = 1 + random_.below(2); i > 0; --i) put('\t');
            put('/'), put('/'), put(' '), text(language, 1 + random_.below(4), put);
            break;
        default:  // plain code
            for (std::size_t i = random_.below(50); i > 0; --i) put(code_char());
            put(';');
            break;
        }
        put('\n');
    }

    // Pieces of UTF-8 for the tests: well-formed sequences of every length
    // at the edges of their ranges and anywhere in them, and the ill-formed:
    // overlong forms, surrogates, values past U+10FFFF, bytes that never
    // begin a sequence, stray continuations, sequences cut short.
    static constexpr std::array<std::string_view, 28> pieces = {
        "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xEF\xBF\xBF",
        "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xCC\x81", "\xE4\xB8\xAD", "\xE2\x80\x8B", "\xC2\x85",
        "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF0\x8F\xBF\xBF",
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\x80", "\xBF", "\xE1\x80", "\xF0\x90\x80",
        "\xC3", "\xE1", "\xF1\x80",
    };

    // Any scalar value but Ctrl-Z, in UTF-8.
    std::size_t any_character(char* out) {
        std::uint32_t code = static_cast<std::uint32_t>(random_.below(0x110000));
        if (code >= 0xD800 && code <= 0xDFFF) code -= 0x800;
        if (code == 0x1A) code = 0x1B;
        return encode_utf8(code, out);
    }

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
        case Kind::utf8_source:
        case Kind::utf8_scripts:
            utf8_line(kind_ == Kind::utf8_source, put);
            break;
        case Kind::utf8_mixed: {
            // Pieces of UTF-8 of every kind among ASCII, tabs, NULs and
            // carriage returns, on lines short and long.
            static constexpr char special[] = {'\0', '\t', '\t', '\r', 'a', ' '};
            const std::size_t length = random_.below(3) == 0 ? random_.below(150) : random_.below(30);
            for (std::size_t i = 0; i < length; ++i) {
                const std::size_t pick = random_.below(16);
                if (pick < 3) {
                    for (const char c : pieces[random_.below(pieces.size())]) put(c);
                } else if (pick < 9) {
                    n += any_character(out.data() + n);
                } else if (pick < 11) {
                    put(special[random_.below(std::size(special))]);
                } else {
                    for (const char c : word()) put(c);
                }
            }
            put('\n');
            break;
        }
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
