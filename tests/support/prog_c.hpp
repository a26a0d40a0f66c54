// The small source that the tests of the whole program list, its listing,
// and a test whose scratch folder holds it as prog.c.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "expected_listing.hpp"
#include "process.hpp"

namespace srclist::test {

inline constexpr std::string_view prog_c = "alpha\nbeta\n";

inline const std::string prog_c_listing = page("PROG.C", 1, {"alpha", "beta"}) + "\f";

class WithProgC : public ::testing::Test {
protected:
    void SetUp() override { scratch.write("prog.c", std::string(prog_c)); }
    Scratch scratch;
};

}  // namespace srclist::test
