// The print job through an in-memory system: what lp is started with, which
// descriptors it and we keep, and how a pipe or lp that cannot be had, an
// interrupted wait and lp's own failure come out.
#include <gtest/gtest.h>

#include <signal.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_system.hpp"
#include "spooler.hpp"

namespace srclist::test {
namespace {

// The title starts with a dash to show that it reaches lp unchanged, as a word of its own after
// -t.
TEST(PrintJob, StartsLpOnThePipeAndWaitsForItAtTheEnd) {
    FakeSystem fake;
    const SystemCalls sys = fake.calls();
    PrintJob job(sys, "-PROG.C");
    ASSERT_TRUE(job.started());
    EXPECT_EQ(fake.lp_argv,
              (std::vector<std::string>{"lp", "-s", "-t", "-PROG.C", "-o", "document-format=text/plain"}));
    EXPECT_GT(job.input(), printer_descriptor);
    // With a read end kept here, writing after lp has gone would fill the pipe and block instead
    // of failing with EPIPE.
    EXPECT_EQ(fake.open_fds(), 1u) << "only the write end stays open here";
    EXPECT_TRUE(write_all(sys, job.input(), "listing"));
    EXPECT_EQ(fake.printer, "listing");
    EXPECT_FALSE(fake.lp_waited_for);

    // The write end has to be closed before the wait: lp reads to the end of its input, and each
    // would wait for the other.
    EXPECT_TRUE(job.finish());
    EXPECT_TRUE(fake.lp_waited_for);
    EXPECT_EQ(fake.open_fds(), 0u);
    EXPECT_TRUE(job.finish()) << "a second call gives the same answer";
    // The first call has already reaped the child, so the second must give the stored answer
    // without waiting again.
    EXPECT_EQ(fake.wait_calls, 1u);
}

// In the row where the pipe cannot move up, duplicate call 1 fails, which is the second: one end
// has already moved, and both must still be closed.
TEST(PrintJob, ReportsWhatKeepsTheJobFromBeingPrinted) {
    const struct {
        const char* label;
        std::function<void(FakeSystem&)> arrange;
        bool started, printed;
        // Stays 0 where lp never started, as there is no child to wait for.
        std::size_t wait_calls;
    } cases[] = {
        {"no pipe", [](FakeSystem& f) { f.pipes = failing({{0, EMFILE}}); }, false, false, 0},
        {"pipe cannot move up", [](FakeSystem& f) { f.duplicates = failing({{1, EMFILE}}); }, false, false, 0},
        {"lp not found", [](FakeSystem& f) { f.spawns = failing({{0, ENOENT}}); }, false, false, 0},
        {"wait interrupted", [](FakeSystem& f) { f.waits = failing({{0, EINTR}}); }, true, true, 2},
        {"lp exits 1", [](FakeSystem& f) { f.lp_status = W_EXITCODE(1, 0); }, true, false, 1},
        {"lp killed", [](FakeSystem& f) { f.lp_status = W_EXITCODE(0, SIGTERM); }, true, false, 1},
        {"lp not our child", [](FakeSystem& f) { f.waits = failing({{0, ECHILD}}); }, true, false, 1},
    };
    for (const auto& c : cases) {
        FakeSystem fake;
        c.arrange(fake);
        const SystemCalls sys = fake.calls();
        std::optional<PrintJob> job(std::in_place, sys, "PROG.C");
        EXPECT_EQ(job->started(), c.started) << c.label;
        EXPECT_EQ(job->finish(), c.printed) << c.label;
        EXPECT_EQ(fake.wait_calls, c.wait_calls) << c.label;
        // The job still exists here, so finish itself must have closed the descriptors and not the
        // destructor.
        EXPECT_EQ(fake.open_fds(), 0u) << c.label;
    }
}

// Nothing calls finish here, so the wait and the close come from the destructor at the end of the
// inner block.
TEST(PrintJob, IsFinishedAtTheLatestWhenItGoesOutOfScope) {
    FakeSystem fake;
    const SystemCalls sys = fake.calls();
    { const PrintJob job(sys, "PROG.C"); }
    EXPECT_TRUE(fake.lp_waited_for);
    EXPECT_EQ(fake.open_fds(), 0u);
}

}  // namespace
}  // namespace srclist::test
