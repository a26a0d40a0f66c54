// The listing through a stand-in for lp that takes the job and then never
// returns, as lp does with a server that accepts a connection and never
// answers: a stop signal still ends srclist, by that signal, within its
// patience (5 s), a second one at once, and `timeout` ends it too; lp is
// left to finish the job alone, never killed, and a user at the terminal
// is told that srclist waits and how to stop it now.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "private_cups.hpp"
#include "process.hpp"
#include "stand_in_lp.hpp"
#include "with_stand_in_lp.hpp"

namespace srclist::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long srclist waits for lp after a stop signal, and what it says then
// on a terminal.
constexpr auto patience = 5s;
constexpr const char* waiting_notice =
    "srclist: waiting for lp to hand the job to the spooler (5 s at most); Ctrl-C again to stop now";

class HungLp : public WithStandInLp {
protected:
    void SetUp() override {
        WithStandInLp::SetUp();
        listing = scratch.run({"prog.c"}).printer;
        // It tells its pid, takes the whole job, and then hangs: its sleep
        // ignores the signals that lp was started with ignored. The test
        // kills it; should the test die first, it ends in a minute.
        fake_lp("echo $$ >lp.pid\ncat >job.part && mv job.part job && exec sleep 60");
    }

    void TearDown() override {
        if (lp > 0) ::kill(lp, SIGKILL);
    }

    // Starts the command in a process group of its own, as a shell starts a
    // job, and waits until lp has taken the job; false when it did not.
    bool start(const std::string& command, const Limits& limits = {.own_process_group = true}) {
        std::filesystem::remove(scratch.path("job"));
        group = scratch.start_shell(stand_in_lp_on_path + " exec " + command, limits);
        const auto deadline = Clock::now() + 10s;
        while (!std::filesystem::exists(scratch.path("job")) && Clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        const std::string pid = scratch.read("lp.pid");
        lp = pid.empty() ? -1 : std::stoi(pid);
        return std::filesystem::exists(scratch.path("job"));
    }

    // Whether lp still runs, untouched by what ended srclist.
    bool lp_runs() const { return lp > 0 && ::kill(lp, 0) == 0; }

    std::string listing;
    pid_t group = -1;
    pid_t lp = -1;
};

// A single stop signal, to srclist alone or to its group, waits for lp as
// long as the patience lasts, and then ends srclist by that signal; lp goes
// on, with the whole job, and nothing is said where standard error is not a
// terminal.
TEST_F(HungLp, EndsByASingleStopSignalOnceThePatienceRunsOut) {
    const struct {
        int signal;
        bool to_group;
    } cases[] = {{SIGTERM, false}, {SIGTERM, true}, {SIGINT, true}};
    for (const auto& c : cases) {
        const std::string label = std::to_string(c.signal) + (c.to_group ? " to the group" : " to srclist");
        ASSERT_TRUE(start("\"$SRCLIST\" prog.c -L55 2>err")) << label;
        const auto sent = Clock::now();
        ::kill(c.to_group ? -group : group, c.signal);
        const Outcome outcome = scratch.finish(group);
        const auto waited = Clock::now() - sent;
        EXPECT_EQ(outcome.status, 128 + c.signal) << label;
        EXPECT_GE(waited, patience - 100ms) << label << ": srclist waits for lp first";
        EXPECT_LT(waited, patience + 20s) << label;
        EXPECT_EQ(outcome.out, "Max lines per page = 55\r\n") << label;
        EXPECT_EQ(scratch.read("err"), "") << label;
        EXPECT_TRUE(lp_runs()) << label << ": lp is left to finish alone";
        EXPECT_EQ(scratch.read("job"), listing) << label;
        ::kill(lp, SIGKILL);
    }
}

// A second stop signal ends srclist at once, by that second signal.
TEST_F(HungLp, EndsAtOnceByASecondStopSignal) {
    const struct {
        int first, second;
    } cases[] = {{SIGINT, SIGINT}, {SIGTERM, SIGINT}, {SIGINT, SIGQUIT}};
    for (const auto& c : cases) {
        const std::string label = std::to_string(c.first) + " then " + std::to_string(c.second);
        ASSERT_TRUE(start("\"$SRCLIST\" prog.c 2>err", {.own_process_group = true})) << label;
        ::kill(-group, c.first);
        std::this_thread::sleep_for(200ms);
        const auto sent = Clock::now();
        ::kill(-group, c.second);
        const Outcome outcome = scratch.finish(group);
        EXPECT_EQ(outcome.status, 128 + c.second) << label;
        EXPECT_LT(Clock::now() - sent, patience - 1s) << label << ": at once, not at the end of the patience";
        const std::string err = scratch.read("err");
        EXPECT_TRUE(err.empty() || (under_emulator && c.second == SIGQUIT)) << label << ": " << err;
        EXPECT_TRUE(lp_runs()) << label;
        EXPECT_EQ(scratch.read("job"), listing) << label;
        ::kill(lp, SIGKILL);
    }
}

// `timeout` sends SIGTERM to srclist and then to its process group: srclist
// ends within the patience after it, and timeout reports the time out.
TEST_F(HungLp, EndsUnderTimeout) {
    if (const std::string why = timeout_unavailable(); !why.empty()) GTEST_SKIP() << why;
    const auto started = Clock::now();
    ASSERT_TRUE(start("timeout 1 \"$SRCLIST\" prog.c 2>err"));
    const Outcome outcome = scratch.finish(group);
    EXPECT_EQ(outcome.status, 124);
    EXPECT_LT(Clock::now() - started, 1s + patience + 20s);
    EXPECT_EQ(scratch.read("err"), "");
    EXPECT_TRUE(lp_runs());
    EXPECT_EQ(scratch.read("job"), listing);
}

// At a terminal, Ctrl-C while lp hangs has srclist say, on standard error,
// that it waits and how to stop it now; a second Ctrl-C ends it at once.
TEST_F(HungLp, TellsAUserAtTheTerminalHowToStopNow) {
    if (const std::string why = PseudoTerminal::unavailable(); !why.empty()) GTEST_SKIP() << why;
    PseudoTerminal terminal;
    ASSERT_TRUE(start("\"$SRCLIST\" prog.c 2>&0", {.terminal = &terminal}));
    terminal.type("\x03");
    std::string line = waiting_notice;
    const bool told = terminal.wait_for(line.append("\r\n"));
    const auto sent = Clock::now();
    terminal.type("\x03");
    const Outcome outcome = scratch.finish(group);
    EXPECT_TRUE(told) << terminal.screen();
    EXPECT_EQ(outcome.status, 128 + SIGINT);
    EXPECT_LT(Clock::now() - sent, patience - 1s);
    terminal.wait_for("never", 1);  // all that came to the screen
    std::string screen = "^C";
    screen.append(waiting_notice).append("\r\n^C");
    EXPECT_EQ(terminal.screen(), screen);
    EXPECT_TRUE(lp_runs());
    EXPECT_EQ(scratch.read("job"), listing);
}

}  // namespace
}  // namespace srclist::test
