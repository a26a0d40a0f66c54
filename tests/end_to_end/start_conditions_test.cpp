// The real program under the conditions its parent may leave it in: SIGCHLD
// ignored, a small stack, a file-size limit, and a descriptor 4 that is the
// very file to list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "expected_listing.hpp"
#include "process.hpp"
#include "prog_c.hpp"
#include "stand_in_lp.hpp"

namespace srclist::test {
namespace {

class StartConditions : public WithProgC {};

// Job runners and daemons may start their children with SIGCHLD ignored,
// which outlasts exec; lp must still be waited for.
TEST_F(StartConditions, WaitsForLpWhenTheParentIgnoresSigchld) {
    write_stand_in_lp(scratch, "cat >job");
    // Started directly, not by a shell: the stand-in goes first on the
    // tests' own PATH while the run lasts.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    Outcome outcome;
    {
        const ScopedEnvironment lp_first("PATH", (scratch.path("bin") + ":" + path).c_str());
        outcome = scratch.run({"prog.c"}, false, std::nullopt, {.ignore_sigchld = true});
    }
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(scratch.read("job"), prog_c_listing);
}

TEST_F(StartConditions, ListsOnASmallStack) {
    if (const std::string_view why = why_no_small_stack(); !why.empty()) GTEST_SKIP() << why;
    const Outcome listed = scratch.shell("ulimit -s 96 && \"$SRCLIST\" prog.c -T8 4>prn");
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "Tabs every 8 columns\r\n");
    EXPECT_EQ(listed.printer, prog_c_listing);
    const Outcome usage = scratch.shell("ulimit -s 96 && \"$SRCLIST\"");
    EXPECT_EQ(usage.status, 1);
    EXPECT_EQ(usage.out, "Usage: srclist FILE [-Tn] [-Ln]\r\n");
}

// Listed into itself, a file would grow for as long as it was read. It is
// refused where the printer is taken, after the options, and left as it was.
TEST_F(StartConditions, RefusesToListAFileIntoItself) {
    for (const std::string redirect : {"4>>prog.c", "4<>prog.c", "4>>\"$PWD/prog.c\""}) {
        for (const std::string name : {"prog.c", "./prog.c", "/dev/stdin <prog.c"}) {
            const Outcome outcome = scratch.shell("\"$SRCLIST\" " + name + " -L9 " + redirect);
            EXPECT_EQ(outcome.status, 1) << name << ' ' << redirect;
            EXPECT_EQ(outcome.out, "Max lines per page = 9\r\nError opening printer\r\n") << name << ' ' << redirect;
            EXPECT_EQ(scratch.read("prog.c"), prog_c) << name << ' ' << redirect;
        }
    }
    // Another link to the file is the same file.
    std::filesystem::create_hard_link(scratch.path("prog.c"), scratch.path("link.c"));
    const Outcome link = scratch.shell("\"$SRCLIST\" link.c 4>>prog.c");
    EXPECT_EQ(link.status, 1);
    EXPECT_EQ(link.out, "Error opening printer\r\n");

    // A bad option is still reported as such, and a copy is another file.
    EXPECT_EQ(scratch.shell("\"$SRCLIST\" prog.c -X 4>>prog.c").out, "Illegal option\r\n");
    std::filesystem::copy_file(scratch.path("prog.c"), scratch.path("copy.c"));
    const Outcome copy = scratch.shell("\"$SRCLIST\" prog.c 4>>copy.c; cat copy.c");
    EXPECT_EQ(copy.status, 0);
    EXPECT_EQ(copy.out, "alpha\nbeta\n" + prog_c_listing);

    // What is written to a device never comes back as what is read from it.
    const Outcome device = scratch.shell("\"$SRCLIST\" /dev/null 4>/dev/null; echo $?");
    EXPECT_EQ(device.out, "0\n");
}

// Over a file-size limit a write fails with EFBIG instead of killing the
// process with SIGXFSZ: the failure is reported like any other, and what
// came before it is on the printer. The tests' own cap on what a run may
// write stops a runaway listing the same way.
TEST_F(StartConditions, ReportsAWritePastTheFileSizeLimit) {
    scratch.write("big.c", std::string(100000, '\n'));
    const std::string full = scratch.run({"big.c"}).printer;
    ASSERT_GT(full.size(), 8192u);

    const Outcome capped = scratch.run({"big.c"}, true, std::nullopt, {.max_file_size = 4096});
    const Outcome limited = scratch.shell("ulimit -f 8 && \"$SRCLIST\" big.c -L9 4>prn");  // 8 blocks of 512 bytes
    for (const Outcome* outcome : {&capped, &limited}) {
        EXPECT_EQ(outcome->status, 1);
        EXPECT_TRUE(outcome->out.ends_with("Error writing to printer\r\n")) << outcome->out;
        EXPECT_EQ(outcome->printer.size(), 4096u);
    }
    EXPECT_EQ(capped.out, "Error writing to printer\r\n");
    EXPECT_TRUE(capped.printer == full.substr(0, 4096));
    EXPECT_EQ(limited.out, "Max lines per page = 9\r\nError writing to printer\r\n");
}

}  // namespace
}  // namespace srclist::test
