// Checks of the listing's own invariants: on in debug builds and in the
// sanitizer and fuzz builds (which define _GLIBCXX_ASSERTIONS), compiled
// out of release builds.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace srclist {

[[noreturn]] inline void check_failed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

}  // namespace srclist

#if !defined(NDEBUG) || defined(_GLIBCXX_ASSERTIONS)
namespace srclist {
inline constexpr bool checks_on = true;
}
#define SRCLIST_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::srclist::check_failed(#condition, __FILE__, __LINE__))
#else
namespace srclist {
inline constexpr bool checks_on = false;
}
#define SRCLIST_CHECK(condition) static_cast<void>(0)
#endif
