// The page title: the file's name and extension, split off whatever drive
// and directory the argument carries, joined by a full stop, in capitals.
#pragma once

#include <string_view>

#include "listing/settings.hpp"

namespace srclist {

// Views into the argument; any of them may be empty.
struct FileNameParts {
    std::string_view drive;      // the drive letter and its colon
    std::string_view directory;
    std::string_view name;
    std::string_view extension;  // without its full stop
};

// Splits the whole argument; the separators are the backslash, the slash
// and the colon.
FileNameParts split_file_name(std::string_view argument);

// NAME.EXT with a-z in capitals, cut to the title's 29 bytes. The full stop
// is there even when the extension is empty. In UTF-8 every other
// well-formed character becomes its capital too, as towupper() gives it in
// the locale, and the cut falls before a character that would not fit.
ListingTitle make_listing_title(std::string_view argument, Charset charset = Charset::bytes);

}  // namespace srclist
