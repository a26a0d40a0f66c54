// The character set of the user's LC_CTYPE.
#include "face/locale.hpp"

#include <langinfo.h>

#include <clocale>
#include <string_view>

namespace srclist {

Charset charset_from_locale() {
    if (std::setlocale(LC_CTYPE, "") == nullptr) return Charset::bytes;  // named, but not installed
    return std::string_view(nl_langinfo(CODESET)) == "UTF-8" ? Charset::utf8 : Charset::bytes;
}

}  // namespace srclist
