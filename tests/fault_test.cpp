// Faults from the system calls, injected through an in-memory system: each
// is either retried until the listing is complete, or ends the run with its
// message and status 1, and no byte reaches the printer twice or is lost.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "driver.hpp"
#include "expected_listing.hpp"
#include "fake_system.hpp"

namespace srclist::test {
namespace {

// Fails the listed calls with their errno and serves every other call.
Script failing(std::vector<std::pair<std::size_t, int>> faults, Step otherwise = Step::serve()) {
    // Calls are numbered from 0, so {0, EINTR} fails the first one. The list is captured by copy,
    // because the script is called long after the braced argument is gone.
    return [faults, otherwise](std::size_t call) {
        for (const auto& [at, error] : faults)
            if (at == call) return Step::fail(error);
        // A call that is not listed gets the fallback step, which lets a script mix errors with
        // short transfers: {{1, EINTR}} with at_most(3) moves up to three bytes, fails once, then
        // moves three more.
        return otherwise;
    };
}

Script every_call(Step step) {
    return [step](std::size_t) { return step; };
}

// Each row makes one call of read_some over a six-byte source and counts the system calls behind
// it. An interrupted read is made again at once, EAGAIN waits in poll first, and another error
// ends the call with -1.
TEST(ReadSome, RetriesInterruptedCallsAndWaitsForANonBlockingSource) {
    const struct {
        const char* label;
        Script reads, polls;
        std::ptrdiff_t result;
        // The counts include failed calls. With EAGAIN and an interrupted poll, read 0 fails, poll
        // 0 is interrupted, poll 1 returns and read 1 delivers: two reads and two polls. When poll
        // itself fails there is no second read.
        std::size_t read_calls, poll_calls;
    } cases[] = {
        {"served", {}, {}, 6, 1, 0},
        {"short read", every_call(Step::at_most(2)), {}, 2, 1, 0},
        {"EINTR twice", failing({{0, EINTR}, {1, EINTR}}), {}, 6, 3, 0},
        {"EAGAIN", failing({{0, EAGAIN}}), {}, 6, 2, 1},
        {"EAGAIN, poll interrupted", failing({{0, EAGAIN}}), failing({{0, EINTR}}), 6, 2, 2},
        {"EAGAIN, poll fails", failing({{0, EAGAIN}}), failing({{0, ENOMEM}}), -1, 1, 1},
        {"EIO", failing({{0, EIO}}), {}, -1, 1, 0},
        {"EIO after EINTR", failing({{0, EINTR}, {1, EIO}}), {}, -1, 2, 0},
    };
    for (const auto& c : cases) {
        FakeSystem fake;
        fake.source = "abcdef";
        fake.reads = c.reads;
        fake.polls = c.polls;
        const SystemCalls sys = fake.calls();
        std::array<char, 16> buffer{};
        EXPECT_EQ(read_some(sys, FakeSystem::source_fd, buffer), c.result) << c.label;
        EXPECT_EQ(fake.read_calls, c.read_calls) << c.label;
        EXPECT_EQ(fake.poll_calls, c.poll_calls) << c.label;
        if (c.poll_calls > 0) {
            EXPECT_EQ(fake.last_poll_events, POLLIN) << c.label;
        }
        // A result of -1 would become a huge size once cast, so the bytes are compared only after
        // a read that delivered some.
        if (c.result > 0) {
            EXPECT_EQ(std::string_view(buffer.data(), static_cast<std::size_t>(c.result)),
                      fake.source.substr(0, static_cast<std::size_t>(c.result)))
                << c.label;
        }
    }
}

// write_all has to go on from the first byte not yet taken, whatever short writes and retries came
// before. With interruptions between writes of at most three, ten bytes take six calls: 3, EINTR,
// 3, EINTR, 3 and 1.
TEST(WriteAll, ContinuesShortWritesAndStopsAtTheFirstError) {
    const std::string bytes = "0123456789";
    const struct {
        const char* label;
        Script writes, polls;
        bool result;
        std::string written;
        // A write that takes nothing counts as a failure after a single call; trying it again
        // could go on for ever.
        std::size_t write_calls, poll_calls;
    } cases[] = {
        {"served", {}, {}, true, bytes, 1, 0},
        {"one byte a call", every_call(Step::at_most(1)), {}, true, bytes, 10, 0},
        {"EINTR between short writes", failing({{1, EINTR}, {3, EINTR}}, Step::at_most(3)), {}, true, bytes, 6, 0},
        {"EAGAIN", failing({{0, EAGAIN}, {2, EAGAIN}}, Step::at_most(4)), {}, true, bytes, 5, 2},
        {"EAGAIN, poll fails", failing({{1, EAGAIN}}, Step::at_most(4)), failing({{0, EBADF}}), false, "0123", 2, 1},
        {"ENOSPC", failing({{0, ENOSPC}}), {}, false, "", 1, 0},
        {"EPIPE after a short write", failing({{1, EPIPE}}, Step::at_most(3)), {}, false, "012", 2, 0},
        {"a write that takes nothing", failing({}, Step::at_most(0)), {}, false, "", 1, 0},
    };
    for (const auto& c : cases) {
        FakeSystem fake;
        fake.printer_writes = c.writes;
        fake.polls = c.polls;
        const SystemCalls sys = fake.calls();
        EXPECT_EQ(write_all(sys, printer_descriptor, bytes), c.result) << c.label;
        EXPECT_EQ(fake.printer, c.written) << c.label;
        EXPECT_EQ(fake.printer_calls, c.write_calls) << c.label;
        EXPECT_EQ(fake.poll_calls, c.poll_calls) << c.label;
        if (c.poll_calls > 0) {
            EXPECT_EQ(fake.last_poll_events, POLLOUT) << c.label;
        }
    }
}

// The access mode decides, and flags such as O_APPEND beside it change nothing. The -1 row matters
// because all its bits are set: a test of the write bits alone would take a descriptor that is not
// open for a writable one.
TEST(OpenForWriting, TakesOnlyADescriptorOpenWithWriteAccess) {
    const struct {
        int flags;
        bool writable;
    } cases[] = {
        {O_WRONLY, true}, {O_RDWR, true}, {O_WRONLY | O_APPEND | O_NONBLOCK, true},
        {O_RDONLY, false}, {O_RDONLY | O_APPEND, false}, {-1, false},  // -1: not open
    };
    for (const auto& c : cases) {
        FakeSystem fake;
        fake.printer_flags = c.flags;
        EXPECT_EQ(open_for_writing(fake.calls(), printer_descriptor), c.writable) << c.flags;
    }
}

// A source of several input blocks, listed 100 lines to a page.
class RunWithFaults : public ::testing::Test {
protected:
    // Must stay a multiple of 100, the page length in use: full_listing puts 100 lines on each
    // page and would otherwise run past the source on the last one.
    static constexpr int line_count = 30000;
    const std::vector<std::string> lines = numbered_lines(1, line_count);
    // Declared after lines because members are initialised in the order of their declaration and
    // this one is built from it.
    const std::string source = joined(lines);
    // What -L100 puts on standard output. It comes only once the source is open, so the runs that
    // fail to open it expect the error message alone.
    const std::string confirmation = "Max lines per page = 100\r\n";

    std::string full_listing() const {
        std::string bytes;
        for (int first = 1; first <= line_count; first += 100)
            bytes += page("PROG.C", (first - 1) / 100 + 1, numbered_lines(first, 100));
        return bytes + "\f";
    }

    int run(FakeSystem& fake, const char* name = "prog.c") const {
        fake.source = source;
        const SystemCalls sys = fake.calls();
        const std::array<const char*, 3> args{"srclist", name, "-L100"};
        const int status = run_srclist(args, sys);
        EXPECT_EQ(fake.open_fds, 0) << "the source is closed at the end of the run";
        return status;
    }
};

TEST_F(RunWithFaults, RetriedFaultsStillGiveTheWholeListing) {
    ASSERT_GT(source.size(), 2u * 128 * 1024);  // more than two reads
    const struct {
        const char* label;
        std::function<void(FakeSystem&)> arrange;
    } cases[] = {
        {"no fault", [](FakeSystem&) {}},
        {"source read a byte at a time", [](FakeSystem& f) { f.reads = every_call(Step::at_most(1)); }},
        {"reads of 159 and 160 bytes", [](FakeSystem& f) {
             // Even calls give at most 159 bytes and odd ones 160. A line read takes at most 159
             // characters, so the blocks match that length and then pass it by one.
             f.reads = [](std::size_t call) { return Step::at_most(159 + call % 2); };
         }},
        {"reads interrupted", [](FakeSystem& f) { f.reads = failing({{0, EINTR}, {1, EINTR}, {3, EINTR}}); }},
        {"source not ready", [](FakeSystem& f) {
             f.reads = failing({{0, EAGAIN}, {2, EAGAIN}});
             f.polls = failing({{0, EINTR}});
         }},
        {"open interrupted", [](FakeSystem& f) { f.opens = failing({{0, EINTR}, {1, EINTR}}); }},
        {"printer takes 1000 bytes a write", [](FakeSystem& f) { f.printer_writes = every_call(Step::at_most(1000)); }},
        {"printer writes interrupted", [](FakeSystem& f) {
             f.printer_writes = failing({{0, EINTR}, {2, EINTR}, {3, EINTR}}, Step::at_most(65536));
         }},
        {"printer not ready", [](FakeSystem& f) { f.printer_writes = failing({{0, EAGAIN}, {1, EAGAIN}}); }},
        {"printer open for reading and writing", [](FakeSystem& f) { f.printer_flags = O_RDWR; }},
        {"printer opened to append", [](FakeSystem& f) { f.printer_flags = O_WRONLY | O_APPEND; }},
        {"messages a byte at a time", [](FakeSystem& f) {
             f.out_writes = failing({{0, EINTR}, {1, EAGAIN}}, Step::at_most(1));
         }},
    };
    const std::string expected = full_listing();
    for (const auto& c : cases) {
        // A new system for each case starts the call numbers at 0 again, which the scripts count
        // on.
        FakeSystem fake;
        c.arrange(fake);
        EXPECT_EQ(run(fake), 0) << c.label;
        EXPECT_EQ(fake.out, confirmation) << c.label;
        EXPECT_TRUE(fake.printer == expected) << c.label << ": " << fake.printer.size() << " bytes";
    }
}

TEST_F(RunWithFaults, FailedCallsEndTheRunWithTheirMessage) {
    const std::string expected = full_listing();
    FakeSystem plain;
    ASSERT_EQ(run(plain), 0);
    // A run without faults measures how many writes the listing takes; as calls are numbered from
    // 0, the last is one less. The case thus stays on the last write if the size of the writes
    // changes.
    const std::size_t last_printer_write = plain.printer_calls - 1;
    // At least two writes come before the last, so a fault there leaves something printed, as
    // Printed::part requires.
    ASSERT_GE(last_printer_write, 2u);

    // How the listing ends depends on which call failed. A failed read still closes it with a form
    // feed (form_feed, part_ended), while a failed write leaves it cut off without one (part, or
    // nothing if it was the first). A fault on standard output does not touch it (all).
    enum class Printed { nothing, form_feed, part, part_ended, all };
    const struct {
        const char* label;
        std::function<void(FakeSystem&)> arrange;
        std::string out;
        Printed printed;
    } cases[] = {
        {"EIO on the first read", [](FakeSystem& f) { f.reads = failing({{0, EIO}}); },
         confirmation + "Error reading source-program file\r\n", Printed::form_feed},
        {"EIO midway", [](FakeSystem& f) { f.reads = failing({{2, EIO}}); },
         confirmation + "Error reading source-program file\r\n", Printed::part_ended},
        {"EIO after a retried read", [](FakeSystem& f) { f.reads = failing({{1, EAGAIN}, {2, EIO}}); },
         confirmation + "Error reading source-program file\r\n", Printed::part_ended},
        {"ENOSPC on the first write", [](FakeSystem& f) { f.printer_writes = failing({{0, ENOSPC}}); },
         confirmation + "Error writing to printer\r\n", Printed::nothing},
        {"EPIPE midway, after short writes",
         [](FakeSystem& f) { f.printer_writes = failing({{5, EPIPE}}, Step::at_most(10000)); },
         confirmation + "Error writing to printer\r\n", Printed::part},
        {"ENOSPC on the last write",
         [last_printer_write](FakeSystem& f) { f.printer_writes = failing({{last_printer_write, ENOSPC}}); },
         confirmation + "Error writing to printer\r\n", Printed::part},
        {"a printer write that takes nothing",
         [](FakeSystem& f) { f.printer_writes = failing({}, Step::at_most(0)); },
         confirmation + "Error writing to printer\r\n", Printed::nothing},
        {"source is a directory", [](FakeSystem& f) { f.source_is_directory = true; },
         "Error opening source-program file\r\n", Printed::nothing},
        {"open fails", [](FakeSystem& f) { f.opens = failing({{0, EACCES}}); },
         "Error opening source-program file\r\n", Printed::nothing},
        // Standard output that cannot be written: the listing is still complete.
        {"ENOSPC on standard output", [](FakeSystem& f) { f.out_writes = failing({{0, ENOSPC}}); }, "",
         Printed::all},
        {"EPIPE on standard output after a byte",
         [](FakeSystem& f) { f.out_writes = failing({{1, EPIPE}}, Step::at_most(1)); }, "M", Printed::all},
    };
    for (const auto& c : cases) {
        FakeSystem fake;
        c.arrange(fake);
        EXPECT_EQ(run(fake), 1) << c.label;
        EXPECT_EQ(fake.out, c.out) << c.label;
        switch (c.printed) {
        case Printed::nothing:
            EXPECT_EQ(fake.printer, "") << c.label;
            break;
        case Printed::form_feed:  // an empty listing
            EXPECT_EQ(fake.printer, "\f") << c.label;
            break;
        case Printed::part_ended:
            // A failed read ends the listing as the end of the file does: the
            // read in progress ends as a line, then the closing form feed.
            EXPECT_TRUE(fake.printer.ends_with("\r\n\f")) << c.label;
            EXPECT_LT(fake.printer.size(), expected.size()) << c.label;
            EXPECT_TRUE(expected.starts_with(fake.printer.substr(0, fake.printer.size() - 3))) << c.label;
            break;
        case Printed::part:
            // What was listed before the fault, exactly, and never the closing form feed.
            EXPECT_GT(fake.printer.size(), 0u) << c.label;
            // Strictly shorter even when only the last write failed, since the bytes of that write
            // are missing.
            EXPECT_LT(fake.printer.size(), expected.size()) << c.label;
            EXPECT_TRUE(expected.starts_with(fake.printer)) << c.label;
            break;
        case Printed::all:
            EXPECT_TRUE(fake.printer == expected) << c.label;
            break;
        }
    }

    // A missing file is reported before any option is looked at.
    FakeSystem missing;
    // run passes -L100 here too, so the missing confirmation shows that the open comes first.
    EXPECT_EQ(run(missing, "missing.c"), 1);
    EXPECT_EQ(missing.out, "Error opening source-program file\r\n");
    EXPECT_EQ(missing.read_calls, 0u);
}

TEST_F(RunWithFaults, WritesNothingMoreToAPrinterThatFailed) {
    FakeSystem fake;
    // Call 0 is served and call 1 fails, so a total of two leaves no room for a further write, not
    // even of the closing form feed.
    fake.printer_writes = failing({{1, EPIPE}});
    EXPECT_EQ(run(fake), 1);
    EXPECT_EQ(fake.printer_calls, 2u);
    EXPECT_LE(fake.read_calls, 3u);  // the source is not read to its end for nothing
}

}  // namespace
}  // namespace srclist::test
