// The print job through an in-memory system: the listing spooled into a
// temporary file, what lp is started with and on what, which descriptors
// it and we keep, and how every failure of the file's making, its hand-over
// and lp itself comes out, with nothing left open or named.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fake_system.hpp"
#include "platform/spooler.hpp"

namespace srclist::test {
namespace {

// A job goes through construction, writes to input() and submit(), and the fake is looked at after
// each stage. All the work with lp belongs to submit(): it starts lp, waits for it and closes the
// file, so that lp never sees a listing half made.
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
    // The two writes leave the file's offset at 11, its end; without a rewind before lp starts, lp
    // would find nothing to read.
    EXPECT_EQ(fake.job, "the listing") << "lp reads the file from its start";
    EXPECT_TRUE(fake.lp_waited_for);
    EXPECT_EQ(fake.open_fds(), 0u);
    // The outcome has to be kept, as the spool file is closed by now and could not be printed
    // again; the counts below stay at 1.
    EXPECT_EQ(job.submit(), Submission::printed) << "a second call gives the same answer";
    EXPECT_EQ(fake.spawn_calls, 1u);
    EXPECT_EQ(fake.wait_calls, 1u);
}

// The hold gives back the mask the run had: a signal that was blocked
// before stays blocked, and the others are free again.
TEST(PrintJob, GivesBackTheSignalMaskItFound) {
    FakeSystem fake;
    // SIGINT is among the signals that submit() holds, so unblocking the held signals one by one
    // afterwards would free it wrongly; the mask found has to be put back whole.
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
    // Refusing the unnamed file makes the job try both ways, and each try leaves an entry in
    // temporary_dirs, hence the directory twice below.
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
        // The inner block ends the job's life before the checks, so that they see what its
        // destruction left.
        const PrintJob job(sys, "PROG.C");
        EXPECT_TRUE(write_all(sys, job.input(), "half a listing"));
    }
    EXPECT_EQ(fake.spawn_calls, 0u);
    EXPECT_EQ(fake.open_fds(), 0u);
}

TEST(PrintJob, ReportsWhatKeepsTheJobFromBeingPrinted) {
    using enum Submission;
    // Seeks are numbered in the order that submit() makes them: 0 finds the length, 1 rewinds, 2
    // asks where lp stopped. If 0 or 1 fails, lp is not started; if 2 fails, one spawn and one
    // wait have already been made. An exit status of 0 alone does not mean printed: when lp reads
    // 5 of the 9 bytes of "a listing", it stopped short of the length, and the job counts as not
    // taken.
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
        {"its name cannot be removed at once", [](FakeSystem& f) {
             f.unnamed_opens = failing({{0, EOPNOTSUPP}});
             // Only the first unlink fails, so the one made after the job succeeds and no name is
             // left.
             f.unlinks = failing({{0, EPERM}});
         }, true, printed, 1, 1},
        {"its name cannot be removed at all", [](FakeSystem& f) {
             f.unnamed_opens = failing({{0, EOPNOTSUPP}});
             // Here every unlink fails, and the job still counts as printed: a name left behind is
             // no failure of the printing.
             f.unlinks = every_call(Step::fail(EPERM));
         }, true, printed, 1, 1},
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
        // This is also asked of a job that never opened, which has to answer not_started without a
        // spawn.
        EXPECT_EQ(job.submit(), c.submitted) << c.label;
        EXPECT_EQ(fake.spawn_calls, c.spawn_calls) << c.label;
        EXPECT_EQ(fake.wait_calls, c.wait_calls) << c.label;
        EXPECT_EQ(fake.open_fds(), 0u) << c.label;
        EXPECT_FALSE(fake.holds_stop_signals()) << c.label;
        // A name that the system refused to remove at once is removed once
        // the job is done; only one that it refuses again can stay.
        EXPECT_EQ(fake.named_files.size(), std::string(c.label).ends_with("at all") ? 1u : 0u) << c.label;
    }
}

// A stop signal while lp runs waits for lp, 5 s at most, and then ends the
// run by that signal (raised again once the mask is given back); a second
// ends it at once, by the second. One that the run ignores, or that was
// blocked before, does nothing. The wait's start is told on standard
// error, where that is a terminal.
TEST(PrintJob, WaitsForLpAfterAStopSignalWithinItsPatience) {
    using enum Submission;
    // Expected only where standard error is a terminal. Its 5 s is the limit that the SIGTERM row
    // measures, so the two have to change together.
    constexpr std::string_view notice =
        "srclist: waiting for lp to hand the job to the spooler (5 s at most); Ctrl-C again to stop now\n";
    // The expected times add up the delays of the signals that end a wait. SIGINT at 10 and
    // SIGCHLD 2000 later give 2010; SIGTERM at 10 and then the whole patience of 5000 give 5010,
    // long before lp's end. A signal that is ignored or was blocked before ends no wait, so its 10
    // is not counted and the time is 9000.
    const struct {
        const char* label;
        std::deque<Arrival> arrivals;
        std::function<void(FakeSystem&)> arrange;
        Submission submitted;
        // False where the run stops waiting before lp has ended, so that no exit status is
        // collected.
        bool lp_waited_for;
        // At most one signal, the latest stop signal: SIGTERM and then SIGQUIT raise SIGQUIT
        // alone. It is raised even when the job was printed, since waiting for lp only puts off
        // the end that the signal asked for.
        std::vector<int> raised;
        std::int64_t ends_at;  // milliseconds after lp started
        std::string err;
    } cases[] = {
        {"lp ends", {{SIGCHLD, 30}}, [](FakeSystem&) {}, printed, true, {}, 30, ""},
        {"lp ends 2 s after a Ctrl-C", {{SIGINT, 10}, {SIGCHLD, 2000}}, [](FakeSystem&) {}, printed, true, {SIGINT},
         2010, ""},
        {"lp hangs after a SIGTERM", {{SIGTERM, 10}, {SIGCHLD, 60000}}, [](FakeSystem&) {}, not_taken, false,
         {SIGTERM}, 5010, ""},
        {"a second Ctrl-C", {{SIGINT, 10}, {SIGINT, 700}}, [](FakeSystem&) {}, not_taken, false, {SIGINT}, 710, ""},
        {"SIGTERM, then SIGQUIT", {{SIGTERM, 10}, {SIGQUIT, 700}}, [](FakeSystem&) {}, not_taken, false, {SIGQUIT},
         710, ""},
        {"told at a terminal", {{SIGINT, 10}, {SIGINT, 700}},
         [](FakeSystem& f) { f.standard_error_is_terminal = true; }, not_taken, false, {SIGINT}, 710,
         std::string(notice)},
        {"a hang-up that the run ignores", {{SIGHUP, 10}, {SIGCHLD, 9000}},
         [](FakeSystem& f) { f.ignored_signals.insert(SIGHUP); }, printed, true, {}, 9000, ""},
        {"a Ctrl-C blocked before", {{SIGINT, 10}, {SIGCHLD, 9000}},
         [](FakeSystem& f) { sigaddset(&f.signal_mask, SIGINT); }, printed, true, {}, 9000, ""},
        {"lp fails after a Ctrl-C", {{SIGINT, 10}, {SIGCHLD, 100}},
         [](FakeSystem& f) { f.lp_status = W_EXITCODE(1, 0); }, not_taken, true, {SIGINT}, 110, ""},
    };
    for (const auto& c : cases) {
        FakeSystem fake;
        fake.arrivals = c.arrivals;
        c.arrange(fake);
        const SystemCalls sys = fake.calls();
        PrintJob job(sys, "PROG.C");
        ASSERT_TRUE(write_all(sys, job.input(), "a listing")) << c.label;
        EXPECT_EQ(job.submit(), c.submitted) << c.label;
        // This holds for the not_taken rows too: there lp failed or its end was not awaited, but
        // no bytes were missing.
        EXPECT_EQ(fake.job, "a listing") << c.label << ": lp had the whole job";
        EXPECT_EQ(fake.lp_waited_for, c.lp_waited_for) << c.label;
        EXPECT_EQ(fake.raised, c.raised) << c.label;
        EXPECT_FALSE(fake.raised_while_held) << c.label << ": raised once the mask is given back";
        EXPECT_EQ(fake.now, c.ends_at) << c.label;
        EXPECT_EQ(fake.err, c.err) << c.label;
        EXPECT_EQ(fake.open_fds(), 0u) << c.label << ": the spool file is closed first";
        // SIGCHLD is what tells of lp's end during the wait, and it must not stay blocked after
        // submit() has returned.
        EXPECT_EQ(sigismember(&fake.signal_mask, SIGCHLD), 0) << c.label;
    }
}

}  // namespace
}  // namespace srclist::test
