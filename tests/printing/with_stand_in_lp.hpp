// What the tests of the listing through a stand-in for lp share: a scratch
// folder whose prog.c is sixty lines led by tabs, a page and a part of one
// at 55 lines a page; its listing at -T8; and the stand-in, written anew
// by each test that needs one of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_listing.hpp"
#include "process.hpp"
#include "stand_in_lp.hpp"

namespace srclist::test {

class WithStandInLp : public ::testing::Test {
protected:
    void SetUp() override { scratch.write("prog.c", tabbed_lines(60)); }

    // A stand-in for lp: a shell script with this body.
    void fake_lp(const std::string& body) const { write_stand_in_lp(scratch, body); }

    Scratch scratch;
};

// The listing of prog.c at -T8.
inline std::string sixty_lines_listing() {
    std::vector<std::string> lines;
    for (int i = 1; i <= 60; ++i) {
        // Appended: `"..." + std::to_string(i)` inserts at the front, where
        // g++ 12 at -O3 on 32-bit processors warns of an overlap that is not
        // there (-Wrestrict).
        std::string line = "        line ";
        lines.push_back(line += std::to_string(i));
    }
    return page("PROG.C", 1, {lines.begin(), lines.begin() + 55}) +
           page("PROG.C", 2, {lines.begin() + 55, lines.end()}) + "\f";
}

}  // namespace srclist::test
