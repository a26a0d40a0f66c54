// The system-call layer through an in-memory system: interrupted and
// non-blocking calls are retried, short writes continued, and every other
// failure is reported to the caller.
#include <gtest/gtest.h>

#include <signal.h>

#include <array>
#include <optional>
#include <set>
#include <string>

#include "fake_system.hpp"

namespace srclist::test {
namespace {

// Each row scripts the fake's answers by call number, from 0, and the call counts show how the
// result came about. With EAGAIN on read 0 and EINTR on poll 0, poll 1 succeeds and read 1 returns
// the 6 bytes: two reads, two polls. A poll that fails otherwise ends the call with -1 and no
// further read.
TEST(ReadSome, RetriesInterruptedCallsAndWaitsForANonBlockingSource) {
    const struct {
        const char* label;
        Script reads, polls;
        // A short read of 2 bytes is a result like any other: it is handed back, not continued.
        std::ptrdiff_t result;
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
        // The casts below would turn -1 into a huge length, so failures are kept out.
        if (c.result > 0) {
            EXPECT_EQ(std::string_view(buffer.data(), static_cast<std::size_t>(c.result)),
                      fake.source.substr(0, static_cast<std::size_t>(c.result)))
                << c.label;
        }
    }
}

// Each write has to go on where the one before stopped. With at most 3 bytes a call and EINTR on
// calls 1 and 3, calls 0, 2, 4 and 5 take 3, 3, 3 and 1 of the 10 bytes, which makes 6 calls. A
// call that takes 0 bytes is a failure, since repeating it might never end.
TEST(WriteAll, ContinuesShortWritesAndStopsAtTheFirstError) {
    const std::string bytes = "0123456789";
    const struct {
        const char* label;
        Script writes, polls;
        bool result;
        // What reached the printer, also on failure: "012" stays there when the call after it
        // gives EPIPE.
        std::string written;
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
        // errno still says EINTR from the first call: the second fails all the same.
        {"nothing taken after an interrupted write", failing({{0, EINTR}}, Step::at_most(0)), {}, false, "", 2, 0},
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
            // The poll has to ask for room to write; asking for input could leave it waiting for
            // ever.
            EXPECT_EQ(fake.last_poll_events, POLLOUT) << c.label;
        }
    }
}

// The access mode decides, whatever flags such as O_APPEND stand beside it. The -1 of a descriptor
// that is not open has every bit set, so a bare test of the O_WRONLY bit would take it for
// writable.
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

}  // namespace
}  // namespace srclist::test

namespace srclist::test {
namespace {

TEST(SameFile, IsTheSourceFileItselfButNeverADevice) {
    FakeSystem other;
    const SystemCalls other_calls = other.calls();
    const UniqueFd source(other_calls, open_source(other_calls, "prog.c"));
    EXPECT_FALSE(same_file(other_calls, printer_descriptor, source.get()));

    FakeSystem same;
    same.printer_is_source = true;
    const SystemCalls same_calls = same.calls();
    const UniqueFd same_source(same_calls, open_source(same_calls, "prog.c"));
    EXPECT_TRUE(same_file(same_calls, printer_descriptor, same_source.get()));
    // With no file status to compare, the answer is no, although the printer descriptor is the
    // source here.
    EXPECT_FALSE(same_file(same_calls, printer_descriptor, 99)) << "a descriptor that fstat refuses";
}

TEST(TemporaryDirectory, IsTmpdirOrElseTmp) {
    const struct {
        std::optional<std::string> tmpdir;
        std::string directory;
    } cases[] = {{std::nullopt, "/tmp"}, {"", "/tmp"}, {"/var/spool/mine", "/var/spool/mine"}};
    for (const auto& c : cases) {
        FakeSystem fake;
        // An unset variable gets no entry at all, so that the lookup itself finds nothing.
        if (c.tmpdir) fake.environment["TMPDIR"] = *c.tmpdir;
        EXPECT_EQ(temporary_directory(fake.calls()), c.directory) << c.tmpdir.value_or("(unset)");
    }
}

// With no O_TMPFILE, the file is made with a name and the name removed at
// once; where the system refuses that, the file keeps its name, which the
// caller is told of. Either way it ends above the given descriptor, or there
// is no file, no descriptor and no name left.
TEST(OpenTemporaryFile, MakesAFileWithNoNameOrLeavesNothing) {
    // A refused O_TMPFILE leads to one try at a named file, for each of the errors here, EACCES
    // included. A failed duplicate is final: the unnamed file is closed and no named one is tried,
    // hence 0 calls. In the last row unlink 0 fails with EBUSY and the duplicate with EMFILE; as
    // no file is returned, the name has to go by a second unlink, which the script lets through.
    const struct {
        const char* label;
        Script unnamed_opens, unique_files, unlinks, duplicates;
        bool opened;
        std::size_t unique_file_calls;
        bool keeps_name;
    } cases[] = {
        {"O_TMPFILE", {}, {}, {}, {}, true, 0, false},
        {"no O_TMPFILE here", failing({{0, EOPNOTSUPP}}), {}, {}, {}, true, 1, false},
        {"O_TMPFILE refused by an old kernel", failing({{0, EISDIR}}), {}, {}, {}, true, 1, false},
        {"no room for another descriptor", {}, {}, {}, failing({{0, EMFILE}}), false, 0, false},
        {"nothing can be made", failing({{0, EACCES}}), failing({{0, EACCES}}), {}, {}, false, 1, false},
        {"the name cannot be removed", failing({{0, EOPNOTSUPP}}), {}, failing({{0, EBUSY}}), {}, true, 1, true},
        {"a named file cannot move up", failing({{0, EOPNOTSUPP}}), {}, {}, failing({{0, EMFILE}}), false, 1, false},
        {"a file that keeps its name cannot move up", failing({{0, EOPNOTSUPP}}), {}, failing({{0, EBUSY}}),
         failing({{0, EMFILE}}), false, 1, false},
    };
    for (const auto& c : cases) {
        FakeSystem fake;
        fake.unnamed_opens = c.unnamed_opens;
        fake.unique_files = c.unique_files;
        fake.unlinks = c.unlinks;
        fake.duplicates = c.duplicates;
        const SystemCalls sys = fake.calls();
        const TemporaryFile file = open_temporary_file(sys, "/scratch", 5);
        const int fd = file.fd;
        EXPECT_EQ(fd >= 0, c.opened) << c.label;
        if (fd >= 0) {
            EXPECT_GE(fd, 5) << c.label;
            // Moving the file up duplicates its descriptor, and the one it was opened on must be
            // closed, or two would be open.
            EXPECT_EQ(fake.open_fds(), 1u) << c.label;
        } else {
            EXPECT_EQ(fd, -1) << c.label;
            EXPECT_EQ(fake.open_fds(), 0u) << c.label;
        }
        EXPECT_EQ(fake.unique_file_calls, c.unique_file_calls) << c.label;
        // The one name that stays is that of the file, which says so.
        EXPECT_EQ(fake.named_files, c.keeps_name ? std::set<std::string>{file.name} : std::set<std::string>{})
            << c.label;
        // A name handed back is the caller's only means of removing the file later.
        EXPECT_EQ(file.name.empty(), !c.keeps_name) << c.label;
        // Both ways of making the file, unnamed and named, have to use the directory they are
        // given.
        for (const std::string& directory : fake.temporary_dirs) EXPECT_EQ(directory, "/scratch") << c.label;
    }
}

// The status counts only if the wait itself succeeded. A killed child has 0 as its exit code, so
// the signal in the status must be looked at too; and with ECHILD the fake's status is 0, yet
// there is no success to report.
TEST(ExitedSuccessfully, RetriesInterruptedWaitsAndTakesOnlyStatus0) {
    const struct {
        const char* label;
        int status;
        Script waits;
        bool success;
        std::size_t wait_calls;
    } cases[] = {
        {"exit 0", W_EXITCODE(0, 0), {}, true, 1},
        {"exit 1", W_EXITCODE(1, 0), {}, false, 1},
        {"killed", W_EXITCODE(0, SIGKILL), {}, false, 1},
        {"interrupted twice, then exit 0", W_EXITCODE(0, 0), failing({{0, EINTR}, {1, EINTR}}), true, 3},
        {"no such child", W_EXITCODE(0, 0), failing({{0, ECHILD}}), false, 1},
    };
    for (const auto& c : cases) {
        FakeSystem fake;
        fake.lp_status = c.status;
        fake.waits = c.waits;
        EXPECT_EQ(exited_successfully(fake.calls(), FakeSystem::lp_pid), c.success) << c.label;
        EXPECT_EQ(fake.wait_calls, c.wait_calls) << c.label;
    }
}

}  // namespace
}  // namespace srclist::test
