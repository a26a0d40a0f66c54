// An lp that leaves a child of its own running as it exits, as a spooler
// that hands the job on may: srclist returns when lp does, as it waits for
// lp and not for the end of every descriptor lp's children hold. (Its pipe
// that tells whether lp was started is closed as lp's program starts.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "process.hpp"
#include "stand_in_lp.hpp"

namespace srclist::test {
namespace {

TEST(LpChild, SrclistReturnsWhenLpDoesWhileItsChildRunsOn) {
    Scratch scratch;
    scratch.write("prog.c", "\tx\n");
    // The child keeps every descriptor lp had but its standard ones, and
    // runs until the test lets it go, or for 20 seconds at most; then it
    // leaves the file "gone".
    write_stand_in_lp(scratch, "cat >job\n"
                               "(i=0; while [ ! -e release ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done; "
                               ": >gone) </dev/null >/dev/null 2>&1 &\n"
                               "exit 0");
    const Outcome outcome = scratch.shell(stand_in_lp_on_path + " \"$SRCLIST\" prog.c 2>err");
    const bool child_ran_on = !std::filesystem::exists(scratch.path("gone"));  // srclist did not wait for it
    scratch.write("release", "");
    EXPECT_TRUE(child_ran_on);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(scratch.read("job").substr(0, 8), "PROG.C  ");
}

}  // namespace
}  // namespace srclist::test
