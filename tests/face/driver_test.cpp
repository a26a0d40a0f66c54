// Whole runs through an in-memory system with faults injected: each fault is
// either retried until the listing is complete, or ends the run with its
// message and status 1, and no byte reaches the printer twice or is lost.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "expected_listing.hpp"
#include "face/driver.hpp"
#include "fake_system.hpp"
#include "listing/levels.hpp"
#include "reference_listing.hpp"

namespace srclist::test {
namespace {

// A source of several input blocks, listed 100 lines to a page.
class RunWithFaults : public ::testing::Test {
protected:
    static constexpr int line_count = 30000;
    const std::vector<std::string> lines = numbered_lines(1, line_count);
    const std::string source = joined(lines);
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
        EXPECT_EQ(fake.open_fds(), 0u) << "every descriptor is closed at the end of the run";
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
    const std::size_t last_printer_write = plain.printer_calls - 1;
    ASSERT_GE(last_printer_write, 2u);

    // Printed::part: what was listed before the fault, exactly. Printed::ended:
    // what was read before the fault, listed as if the source ended there.
    enum class Printed { nothing, part, ended, all };
    const struct {
        const char* label;
        std::function<void(FakeSystem&)> arrange;
        std::string out;
        Printed printed;
    } cases[] = {
        {"EIO on the first read", [](FakeSystem& f) { f.reads = failing({{0, EIO}}); },
         confirmation + "Error reading source-program file\r\n", Printed::ended},
        {"EIO midway", [](FakeSystem& f) { f.reads = failing({{2, EIO}}); },
         confirmation + "Error reading source-program file\r\n", Printed::ended},
        {"EIO after a retried read", [](FakeSystem& f) { f.reads = failing({{1, EAGAIN}, {2, EIO}}); },
         confirmation + "Error reading source-program file\r\n", Printed::ended},
        {"EIO midway in a line", [](FakeSystem& f) {
             f.reads = failing({{3, EIO}}, Step::at_most(100003));
         }, confirmation + "Error reading source-program file\r\n", Printed::ended},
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
        case Printed::ended:
            EXPECT_TRUE(fake.printer == ReferenceListing(source.substr(0, fake.read_offset), "PROG.C", 4, 100).list())
                << c.label;
            break;
        case Printed::part:
            // And never the closing form feed.
            EXPECT_GT(fake.printer.size(), 0u) << c.label;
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
    EXPECT_EQ(run(missing, "missing.c"), 1);
    EXPECT_EQ(missing.out, "Error opening source-program file\r\n");
    EXPECT_EQ(missing.read_calls, 0u);
}

// Descriptor 4 on the very file being listed: the listing would grow the
// file for as long as it was read.
TEST_F(RunWithFaults, RefusesToListTheSourceIntoItself) {
    FakeSystem fake;
    fake.printer_is_source = true;
    EXPECT_EQ(run(fake), 1);
    EXPECT_EQ(fake.out, confirmation + "Error opening printer\r\n");
    EXPECT_EQ(fake.printer, "");
    EXPECT_EQ(fake.read_calls, 0u);
}

// Without descriptor 4 the listing is spooled into a temporary file and
// goes to lp only once it is complete: a failed write gives no job at all,
// a failed read the listing as far as it was read, ended. lp's own failures
// are reported once, after the listing, and only when nothing else failed.
TEST_F(RunWithFaults, ListsThroughLpWithoutDescriptor4) {
    const std::string error_writing = confirmation + "Error writing to printer\r\n";
    const std::string error_opening = confirmation + "Error opening printer\r\n";
    const std::string error_reading = confirmation + "Error reading source-program file\r\n";
    // Job::none: lp never ran. Job::part: lp read only the start of the
    // listing. Job::ended: what was read before the fault, listed as if the
    // source ended there.
    enum class Job { none, part, all, ended };
    const struct {
        const char* label;
        std::function<void(FakeSystem&)> arrange;
        int status;
        std::string out;
        Job job;
    } cases[] = {
        {"lp takes the job", [](FakeSystem&) {}, 0, confirmation, Job::all},
        {"no O_TMPFILE here", [](FakeSystem& f) { f.unnamed_opens = every_call(Step::fail(EOPNOTSUPP)); }, 0,
         confirmation, Job::all},
        {"spool writes cut short and interrupted", [](FakeSystem& f) {
             f.printer_writes = failing({{1, EINTR}, {4, EINTR}}, Step::at_most(50000));
         }, 0, confirmation, Job::all},
        {"wait interrupted", [](FakeSystem& f) { f.waits = failing({{0, EINTR}}); }, 0, confirmation, Job::all},
        {"no temporary file can be made", [](FakeSystem& f) {
             f.unnamed_opens = failing({{0, EACCES}});
             f.unique_files = failing({{0, EACCES}});
         }, 1, error_opening, Job::none},
        {"its name cannot be removed", [](FakeSystem& f) {
             f.unnamed_opens = failing({{0, EOPNOTSUPP}});
             f.unlinks = failing({{0, EBUSY}});
         }, 1, error_opening, Job::none},
        {"ENOSPC on the first spool write", [](FakeSystem& f) { f.printer_writes = failing({{0, ENOSPC}}); }, 1,
         error_writing, Job::none},
        {"EFBIG midway", [](FakeSystem& f) { f.printer_writes = failing({{1, EFBIG}}); }, 1, error_writing,
         Job::none},
        {"a spool write that takes nothing", [](FakeSystem& f) { f.printer_writes = every_call(Step::at_most(0)); },
         1, error_writing, Job::none},
        {"the spool cannot be rewound", [](FakeSystem& f) { f.seeks = failing({{1, EIO}}); }, 1, error_writing,
         Job::none},
        {"lp cannot be started", [](FakeSystem& f) { f.spawns = failing({{0, ENOENT}}); }, 1, error_opening,
         Job::none},
        {"lp exits 1", [](FakeSystem& f) { f.lp_status = W_EXITCODE(1, 0); }, 1, error_writing, Job::all},
        {"lp exits 0 with part unread", [](FakeSystem& f) { f.lp_reads_at_most = 200000; }, 1, error_writing,
         Job::part},
        {"a failed read", [](FakeSystem& f) { f.reads = failing({{1, EIO}}); }, 1, error_reading, Job::ended},
        {"a failed read, then lp exits 1", [](FakeSystem& f) {
             f.reads = failing({{1, EIO}});
             f.lp_status = W_EXITCODE(1, 0);
         }, 1, error_reading, Job::ended},
    };
    for (const auto& c : cases) {
        FakeSystem fake;
        fake.printer_flags = -1;
        c.arrange(fake);
        EXPECT_EQ(run(fake), c.status) << c.label;
        EXPECT_EQ(fake.out, c.out) << c.label;
        EXPECT_EQ(fake.printer, "") << c.label;
        switch (c.job) {
        case Job::none:
            EXPECT_TRUE(fake.lp_argv.empty()) << c.label;
            EXPECT_EQ(fake.job, "") << c.label;
            break;
        case Job::part:
            EXPECT_GT(fake.job.size(), 0u) << c.label;
            EXPECT_LT(fake.job.size(), full_listing().size()) << c.label;
            EXPECT_TRUE(full_listing().starts_with(fake.job)) << c.label;
            break;
        case Job::all:
            EXPECT_TRUE(fake.job == full_listing()) << c.label << ": " << fake.job.size() << " bytes";
            break;
        case Job::ended:
            EXPECT_TRUE(fake.job == ReferenceListing(source.substr(0, fake.read_offset), "PROG.C", 4, 100).list())
                << c.label;
            break;
        }
        EXPECT_EQ(fake.named_files.size(), fake.unlinks ? 1u : 0u) << c.label;
    }

    // A temporary file that cannot be made is reported before the source is read.
    FakeSystem no_file;
    no_file.printer_flags = -1;
    no_file.unnamed_opens = failing({{0, EACCES}});
    no_file.unique_files = failing({{0, EACCES}});
    EXPECT_EQ(run(no_file), 1);
    EXPECT_EQ(no_file.read_calls, 0u);
}

TEST_F(RunWithFaults, WritesNothingMoreToAPrinterThatFailed) {
    FakeSystem fake;
    fake.printer_writes = failing({{1, EPIPE}});
    EXPECT_EQ(run(fake), 1);
    EXPECT_EQ(fake.printer_calls, 2u);
    EXPECT_LE(fake.read_calls, 3u);  // the source is not read to its end for nothing
}

// SRCLIST_SIMD is read through the system's calls: the level it names runs,
// and standard error says so; a name no level has says that too, and the
// listing is the same whatever it holds.
TEST_F(RunWithFaults, TakesTheLevelSrclistSimdNames) {
    const std::string best(best_level().name());
    const struct {
        const char* value;
        std::string said;
    } cases[] = {
        {nullptr, ""},
        {"", ""},
        {"plain", "srclist: vector code plain (SRCLIST_SIMD=plain)\n"},
        {"sse", "srclist: vector code " + best + " (SRCLIST_SIMD=sse names no level)\n"},
    };
    for (const auto& c : cases) {
        FakeSystem fake;
        if (c.value != nullptr) fake.environment["SRCLIST_SIMD"] = c.value;
        EXPECT_EQ(run(fake), 0);
        EXPECT_EQ(fake.err, c.said);
        EXPECT_EQ(fake.out, confirmation);
        EXPECT_TRUE(fake.printer == full_listing()) << (c.value ? c.value : "unset");
    }
}

}  // namespace
}  // namespace srclist::test
