// The print job through an in-memory system: the listing spooled into a
// temporary file, what lp is started with and on what, which descriptors
// it and we keep, and how every failure of the file's making, its hand-over
// and lp itself comes out, with nothing left open or named.
#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_system.hpp"
#include "platform/spooler.hpp"

namespace srclist::test {
namespace {

TEST(PrintJob, SpoolsTheListingAndStartsLpOnItOnlyWhenSubmitted) {
    FakeSystem fake;
    const SystemCalls sys = fake.calls();
    PrintJob job(sys, "-PROG.C");
    ASSERT_TRUE(job.opened());
    EXPECT_GT(job.input(), printer_descriptor);
    EXPECT_EQ(fake.temporary_dirs, std::vector<std::string>{"/tmp"});
    EXPECT_EQ(fake.open_fds(), 1u);
    EXPECT_TRUE(write_all(sys, job.input(), "the "));
    EXPECT_TRUE(write_all(sys, job.input(), "listing"));
    EXPECT_EQ(fake.spool, "the listing");
    EXPECT_EQ(fake.spawn_calls, 0u) << "no lp while the listing is made";
    EXPECT_FALSE(fake.holds_stop_signals()) << "a signal while the listing is made ends the run at once";

    EXPECT_EQ(job.submit(), Submission::printed);
    EXPECT_TRUE(fake.lp_started_held && fake.lp_waited_for_held) << "a signal waits while lp sends the job";
    EXPECT_FALSE(fake.holds_stop_signals()) << "and acts once lp is done";
    EXPECT_EQ(fake.lp_argv,
              (std::vector<std::string>{"lp", "-s", "-t", "-PROG.C", "-o", "document-format=text/plain"}));
    EXPECT_EQ(fake.job, "the listing") << "lp reads the file from its start";
    EXPECT_TRUE(fake.lp_waited_for);
    EXPECT_EQ(fake.open_fds(), 0u);
    EXPECT_EQ(job.submit(), Submission::printed) << "a second call gives the same answer";
    EXPECT_EQ(fake.spawn_calls, 1u);
    EXPECT_EQ(fake.wait_calls, 1u);
}

// The hold gives back the mask the run had: a signal that was blocked
// before stays blocked, and the others are free again.
TEST(PrintJob, GivesBackTheSignalMaskItFound) {
    FakeSystem fake;
    sigaddset(&fake.signal_mask, SIGINT);
    sigaddset(&fake.signal_mask, SIGUSR1);
    const SystemCalls sys = fake.calls();
    PrintJob job(sys, "PROG.C");
    ASSERT_TRUE(write_all(sys, job.input(), "a listing"));
    EXPECT_EQ(job.submit(), Submission::printed);
    EXPECT_TRUE(fake.lp_started_held);
    for (int number = 1; number < 32; ++number) {
        EXPECT_EQ(sigismember(&fake.signal_mask, number), number == SIGINT || number == SIGUSR1) << number;
    }
}

TEST(PrintJob, SpoolsInTmpdirWhenItIsSet) {
    FakeSystem fake;
    fake.environment["TMPDIR"] = "/var/tmp/mine";
    fake.unnamed_opens = failing({{0, EOPNOTSUPP}});
    const SystemCalls sys = fake.calls();
    PrintJob job(sys, "PROG.C");
    ASSERT_TRUE(job.opened());
    EXPECT_EQ(fake.temporary_dirs, (std::vector<std::string>{"/var/tmp/mine", "/var/tmp/mine"}));
    EXPECT_TRUE(fake.named_files.empty()) << "the name is removed at once";
}

TEST(PrintJob, IsDroppedWithItsFileWhenNeverSubmitted) {
    FakeSystem fake;
    const SystemCalls sys = fake.calls();
    {
        const PrintJob job(sys, "PROG.C");
        EXPECT_TRUE(write_all(sys, job.input(), "half a listing"));
    }
    EXPECT_EQ(fake.spawn_calls, 0u);
    EXPECT_EQ(fake.open_fds(), 0u);
}

TEST(PrintJob, ReportsWhatKeepsTheJobFromBeingPrinted) {
    using enum Submission;
    const struct {
        const char* label;
        std::function<void(FakeSystem&)> arrange;
        bool opened;
        Submission submitted;
        std::size_t spawn_calls, wait_calls;
    } cases[] = {
        {"no temporary file", [](FakeSystem& f) {
             f.unnamed_opens = failing({{0, ENOSPC}});
             f.unique_files = failing({{0, ENOSPC}});
         }, false, not_started, 0, 0},
        {"its name cannot be removed", [](FakeSystem& f) {
             f.unnamed_opens = failing({{0, EOPNOTSUPP}});
             f.unlinks = failing({{0, EPERM}});
         }, false, not_started, 0, 0},
        {"it cannot move up", [](FakeSystem& f) { f.duplicates = failing({{0, EMFILE}}); }, false, not_started, 0, 0},
        {"its length cannot be had", [](FakeSystem& f) { f.seeks = failing({{0, EIO}}); }, true, not_taken, 0, 0},
        {"it cannot be rewound", [](FakeSystem& f) { f.seeks = failing({{1, EIO}}); }, true, not_taken, 0, 0},
        {"lp not found", [](FakeSystem& f) { f.spawns = failing({{0, ENOENT}}); }, true, not_started, 1, 0},
        {"wait interrupted", [](FakeSystem& f) { f.waits = failing({{0, EINTR}}); }, true, printed, 1, 2},
        {"lp exits 1", [](FakeSystem& f) { f.lp_status = W_EXITCODE(1, 0); }, true, not_taken, 1, 1},
        {"lp killed", [](FakeSystem& f) { f.lp_status = W_EXITCODE(0, SIGTERM); }, true, not_taken, 1, 1},
        {"lp not our child", [](FakeSystem& f) { f.waits = failing({{0, ECHILD}}); }, true, not_taken, 1, 1},
        {"lp exits 0 with part unread", [](FakeSystem& f) { f.lp_reads_at_most = 5; }, true, not_taken, 1, 1},
        {"where lp stopped cannot be had", [](FakeSystem& f) { f.seeks = failing({{2, EIO}}); }, true, not_taken,
         1, 1},
    };
    for (const auto& c : cases) {
        FakeSystem fake;
        c.arrange(fake);
        const SystemCalls sys = fake.calls();
        PrintJob job(sys, "PROG.C");
        EXPECT_EQ(job.opened(), c.opened) << c.label;
        if (job.opened()) {
            EXPECT_TRUE(write_all(sys, job.input(), "a listing")) << c.label;
        }
        EXPECT_EQ(job.submit(), c.submitted) << c.label;
        EXPECT_EQ(fake.spawn_calls, c.spawn_calls) << c.label;
        EXPECT_EQ(fake.wait_calls, c.wait_calls) << c.label;
        EXPECT_EQ(fake.open_fds(), 0u) << c.label;
        EXPECT_FALSE(fake.holds_stop_signals()) << c.label;
        // Only a name that the system refused to remove can stay.
        EXPECT_EQ(fake.named_files.size(), fake.unlinks ? 1u : 0u) << c.label;
    }
}

}  // namespace
}  // namespace srclist::test
