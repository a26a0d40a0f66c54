// Prints the levels of vector code that this processor has, one a line,
// lowest first: the names SRCLIST_SIMD may give here, for CI, which lists
// every kind of source at each of them and compares the listings.
#include <cstdio>

#include "listing/levels.hpp"

int main() {
    for (const srclist::SimdLevel level : srclist::levels_present())
        std::printf("%.*s\n", static_cast<int>(level.name().size()), level.name().data());
}
