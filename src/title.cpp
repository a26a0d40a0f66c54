// Splitting a file name into its parts and building the title from them.
#include "title.hpp"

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

ListingTitle make_listing_title(std::string_view argument) {
    const FileNameParts parts = split_file_name(argument);
    ListingTitle title;
    auto append = [&title](std::string_view text) {
        for (const char c : text) {
            if (title.length == ListingTitle::capacity) return;
            title.bytes[title.length++] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        }
    };
    append(parts.name);
    append(".");
    append(parts.extension);
    return title;
}

}  // namespace srclist
