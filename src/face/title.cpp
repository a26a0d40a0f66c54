// Splitting a file name into its parts and building the title from them:
// capitals of a-z, and in UTF-8 of every character towupper() knows.
#include "face/title.hpp"

#include <array>
#include <cstdint>
#include <cwctype>

#include "listing/utf8.hpp"

namespace srclist {

FileNameParts split_file_name(std::string_view argument) {
    constexpr std::string_view separators = "\\/:";
    constexpr std::string_view full_stop_or_separator = ".\\/:";

    // The whole argument: a path on this system is often longer than the 63
    // characters a DOS path could have, and its file name is at its end.
    std::string_view rest = argument;
    FileNameParts parts;

    // The last full stop or separator decides whether there is an extension;
    // a full stop that stands before a separator belongs to a directory.
    const std::size_t mark = rest.find_last_of(full_stop_or_separator);
    if (mark == std::string_view::npos) {
        parts.name = rest;
        return parts;
    }
    if (rest[mark] == '.') {
        parts.extension = rest.substr(mark + 1);
        rest = rest.substr(0, mark);
    }

    const std::size_t separator = rest.find_last_of(separators);
    if (separator == std::string_view::npos) {
        parts.name = rest;
        return parts;
    }
    parts.name = rest.substr(separator + 1);
    // A colon stays with the drive; a slash or backslash goes.
    rest = rest.substr(0, rest[separator] == ':' ? separator + 1 : separator);

    const std::size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos) {
        parts.directory = rest;
    } else {
        parts.drive = rest.substr(0, colon + 1);
        parts.directory = rest.substr(colon + 1);
    }
    return parts;
}

namespace {

// Appends to the title while it has room; a character whose capital would
// not fit whole ends it.
class TitleBuilder {
public:
    explicit TitleBuilder(Charset charset) : utf8_(charset == Charset::utf8) {}

    void append(std::string_view text) {
        while (!text.empty() && !full_) text.remove_prefix(append_character(text));
    }

    const ListingTitle& title() const { return title_; }

private:
    // Takes the character at the front of `text`; the bytes it took.
    std::size_t append_character(std::string_view text) {
        const char c = text.front();
        if (!utf8_ || static_cast<std::uint8_t>(c) < 0x80) {
            const char capital = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
            put({&capital, 1});
            return 1;
        }
        // Padded, so that a sequence cut short by the end of the text is
        // its first byte alone.
        std::array<char, 1 + utf8_lookahead> bytes{};
        text.copy(bytes.data(), bytes.size());
        const Utf8Char character = utf8_char_at(bytes.data());
        if (character.length == 1) {
            put({&c, 1});
            return 1;
        }
        std::array<char, 4> capital{};
        put({capital.data(), encode_utf8(capital_of(character), capital.data())});
        return character.length;
    }

    // towupper() in the locale, where it gives a character UTF-8 can hold.
    static std::uint32_t capital_of(const Utf8Char& character) {
        const auto upper = static_cast<std::uint32_t>(std::towupper(static_cast<wint_t>(character.code)));
        const bool scalar = upper < 0x110000 && (upper < 0xD800 || upper > 0xDFFF);
        return scalar && upper != 0 ? upper : character.code;
    }

    void put(std::string_view bytes) {
        if (title_.length + bytes.size() > ListingTitle::capacity) {
            full_ = true;
            return;
        }
        bytes.copy(title_.bytes.data() + title_.length, bytes.size());
        title_.length += bytes.size();
    }

    bool utf8_;
    bool full_ = false;
    ListingTitle title_;
};

}  // namespace

ListingTitle make_listing_title(std::string_view argument, Charset charset) {
    const FileNameParts parts = split_file_name(argument);
    TitleBuilder builder(charset);
    builder.append(parts.name);
    builder.append(".");
    builder.append(parts.extension);
    return builder.title();
}

}  // namespace srclist
