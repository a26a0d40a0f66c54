// The one thing srclist takes from the locale: whether its character set
// is UTF-8. Messages, numbers and options never follow it.
#pragma once

#include "listing/settings.hpp"

namespace srclist {

// Sets LC_CTYPE from the environment (LC_ALL, then LC_CTYPE, then LANG)
// for the whole run, as the widths and capitals of UTF-8 characters come
// from it; UTF-8 when that locale exists and its character set is UTF-8,
// and bytes otherwise. Called once, at start.
Charset charset_from_locale();

}  // namespace srclist
