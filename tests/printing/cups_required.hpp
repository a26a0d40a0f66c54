// What a test does where it cannot have what it needs of CUPS: it skips,
// with the reason, unless CUPS must be there (CI sets SRCLIST_REQUIRE_CUPS),
// where its absence is a failure instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace srclist::test {

inline bool cups_required() { return std::getenv("SRCLIST_REQUIRE_CUPS") != nullptr; }

// Skips the test for `reason`, or fails it where CUPS is required. From
// SetUp() or a test's body, which should return at once after it.
inline void skip_or_fail_without_cups(const std::string& reason) {
    if (cups_required()) FAIL() << reason;
    GTEST_SKIP() << reason;
}

}  // namespace srclist::test
