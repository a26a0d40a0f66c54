// The listing through the real lp to a private CUPS server: the bytes that
// reach a raw queue, the pages that come out of a queue that converts text
// to PDF, the job's name, what the user sees when the spooler cannot take
// the job, that a run stopped by a signal or a full spool folder leaves no
// job at all, and that a signal to the process group at any moment leaves
// a whole job or none. Reported as skipped, with the reason, where CUPS
// cannot be run.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "cups_required.hpp"
#include "expected_listing.hpp"
#include "private_cups.hpp"
#include "process.hpp"

namespace srclist::test {
namespace {

// Three pages at -T8, with the bytes a printer path could spoil: tabs,
// carriage returns that the listing drops, a NUL, bytes above 127, a form
// feed and an escape sequence inside lines.
std::string awkward_source() {
    std::string source;
    for (int i = 1; i <= 120; ++i) {
        source += "\tline " + std::to_string(i) + "\tend\r\n";
        if (i % 40 == 0) source += std::string("caf\xc3\xa9 \xe9\xff\x80 \f \x1b[1m bold\n");
        if (i == 77) source += std::string("before\0after\n", 13);
    }
    return source;
}

// awkward_source() over and over, to `size` bytes at least.
std::string awkward_source(std::size_t size) {
    std::string source;
    while (source.size() < size) source += awkward_source();
    return source;
}

class Cups : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string reason = PrivateCups::unavailable(); !reason.empty())
            return skip_or_fail_without_cups(reason);
        cups = std::make_unique<PrivateCups>();
        scratch.write("prog.c", awkward_source());
    }

    // srclist with these arguments, pointed at the private server, with its
    // standard error in the file "err".
    Outcome srclist(const std::string& args) const {
        return scratch.shell(cups->environment() + "\"$SRCLIST\" " + args + " 2>err");
    }

    Scratch scratch;
    std::unique_ptr<PrivateCups> cups;
};

// The whole listing, however large, arrives as one job under its title:
// the large one is many times the program's buffer and a pipe's room.
TEST_F(Cups, PrintsOnTheDefaultQueueExactlyWhatDescriptor4Gets) {
    scratch.write("large.c", awkward_source(3'000'000));
    int id = 0;
    for (const std::string file : {"prog.c", "large.c"}) {
        const Outcome to_file = srclist(file + " -T8 4>prn");
        ASSERT_EQ(to_file.status, 0) << file;
        ASSERT_GT(to_file.printer.size(), 1000u) << file;

        const Outcome spooled = srclist(file + " -T8");
        EXPECT_EQ(spooled.status, 0) << file;
        EXPECT_EQ(spooled.out, "Tabs every 8 columns\r\n") << file;  // no "request id" line
        EXPECT_EQ(scratch.read("err"), "") << file;
        ASSERT_TRUE(cups->wait_until_idle()) << cups->pending();
        const std::optional<std::string> job = cups->job(++id);
        ASSERT_TRUE(job) << file;
        EXPECT_TRUE(*job == to_file.printer) << file << ": the job differs from the listing: " << job->size()
                                             << " bytes, not " << to_file.printer.size();
        EXPECT_EQ(cups->title(id), file == "prog.c" ? "PROG.C" : "LARGE.C");
    }
}

// The job carries the listing's title. lp takes one that begins with a dash
// as the title still; CUPS renames one that is not UTF-8 text "Untitled",
// but prints it all the same.
TEST_F(Cups, NamesTheJobAfterTheListingAndPrintsItWhateverTheName) {
    const struct {
        std::string file;
        std::optional<std::string> title;
    } cases[] = {
        {"prog.c", "PROG.C"},
        {"-x.c", "-X.C"},
        {"caf\xe9\x01\x7f.c", std::nullopt},
    };
    int id = 0;
    for (const auto& c : cases) {
        scratch.write(c.file, awkward_source());
        const Outcome to_file = srclist("./" + c.file + " 4>prn");
        const Outcome spooled = srclist("./" + c.file);
        EXPECT_EQ(spooled.status, 0) << c.file;
        EXPECT_EQ(scratch.read("err"), "") << c.file;
        ASSERT_TRUE(cups->wait_until_idle()) << cups->pending();
        ++id;
        EXPECT_TRUE(cups->job(id) == to_file.printer) << c.file;
        if (c.title) {
            EXPECT_EQ(cups->title(id), *c.title);
        }
    }
}

// lp returns once the queue has accepted the job, printed or not; a queue
// that refuses it, or no default destination, is a failed write.
TEST_F(Cups, EndsAsTheQueueTakesTheJob) {
    const Outcome listing = srclist("prog.c 4>prn");

    ASSERT_EQ(cups->client("cupsdisable capture"), 0);
    const Outcome held = srclist("prog.c");
    EXPECT_EQ(held.status, 0);
    EXPECT_EQ(held.out, "");
    EXPECT_EQ(scratch.read("err"), "");
    EXPECT_NE(cups->pending(), "");
    ASSERT_EQ(cups->client("cupsenable capture"), 0);
    ASSERT_TRUE(cups->wait_until_idle()) << cups->pending();
    EXPECT_TRUE(cups->job(1) == listing.printer);

    ASSERT_EQ(cups->client("cupsreject capture"), 0);
    const Outcome refused = srclist("prog.c");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "Error writing to printer\r\n");
    EXPECT_NE(scratch.read("err"), "");  // lp's own words, in the user's language
    ASSERT_EQ(cups->client("cupsaccept capture && lpadmin -x capture"), 0);
    const Outcome no_destination = srclist("prog.c");
    EXPECT_EQ(no_destination.status, 1);
    EXPECT_EQ(no_destination.out, "Error writing to printer\r\n");
    EXPECT_NE(scratch.read("err"), "");
}

// Under a low limit of open files the source is closed before lp starts,
// so that lp and the pipe that tells whether it started find the
// descriptors they need.
TEST_F(Cups, PrintsUnderALowLimitOfOpenFiles) {
    if (const std::string_view why = why_no_open_files_limit(); !why.empty()) GTEST_SKIP() << why;
    const Outcome listing = srclist("prog.c 4>prn");
    // No redirection: under the limit, dash fails to save the descriptor.
    const Outcome spooled = scratch.shell("exec " + cups->environment() + "\"$SRCLIST\" prog.c", {.open_files = 6});
    EXPECT_EQ(spooled.status, 0);
    EXPECT_EQ(spooled.out, "");
    ASSERT_TRUE(cups->wait_until_idle()) << cups->pending();
    EXPECT_TRUE(cups->job(1) == listing.printer);
}

// How much of a file in `dir` the process has open, or nullopt when it has
// none there (or no /proc tells).
std::optional<std::uintmax_t> open_file_size(pid_t pid, const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        if (fs::read_symlink(fd.path(), error).string().starts_with(dir + "/")) return fs::file_size(fd.path(), error);
    }
    return std::nullopt;
}

// Stopped while it lists, srclist leaves no job: none that prints half a
// listing, and none that stays in the queue for ever. Its source is a FIFO
// fed by the test; once 2 MB have gone in, srclist has read most of them,
// spooled part of the listing, and waits for more.
TEST_F(Cups, LeavesNoJobWhenStoppedWhileItLists) {
    const struct {
        const char* label;
        int signal;
        bool to_group;  // as the terminal's keys send it, to lp's group too
    } cases[] = {
        {"SIGTERM to srclist alone", SIGTERM, false},
        {"SIGINT to its process group", SIGINT, true},
        {"SIGKILL to srclist alone", SIGKILL, false},
    };
    const std::string part = awkward_source(2'000'000);
    std::filesystem::create_directory(scratch.path("spool"));
    for (const auto& c : cases) {
        Fifo source(scratch, "slow.c");
        const pid_t pid = scratch.start_shell(
            "exec " + cups->environment() + "TMPDIR=\"$PWD/spool\" \"$SRCLIST\" slow.c 2>err",
            {.own_process_group = true});
        source.open();
        source.write(part);
        const std::optional<std::uintmax_t> spooled = open_file_size(pid, scratch.path("spool"));
        if (std::filesystem::exists("/proc/self/fd")) {
            EXPECT_TRUE(spooled && *spooled > 0) << c.label << ": the listing is spooled as it is made";
        }
        ::kill(c.to_group ? -pid : pid, c.signal);
        const Outcome outcome = scratch.finish(pid);
        source.close();
        EXPECT_EQ(outcome.status, 128 + c.signal) << c.label;
        EXPECT_EQ(outcome.out, "") << c.label;
        EXPECT_EQ(scratch.read("err"), "") << c.label;
        EXPECT_EQ(cups->all_jobs(), "") << c.label;
        EXPECT_TRUE(std::filesystem::is_empty(scratch.path("spool"))) << c.label << ": the spool file is gone";
    }
    EXPECT_FALSE(cups->job(1)) << "nothing reached the printer";
}

// A signal to the whole process group, as Ctrl-C at the terminal sends it,
// or the kill of a script with its children (`timeout -s USR1`, `kill -ALRM
// 0`), at 20 moments spread over a run with a listing of a few MB. While
// srclist lists, the run ends with no job; once lp sends the listing, which
// takes most of the run, a stop signal waits for lp, and any other ends
// srclist at once while lp, which ignores it, sends the job alone. Either
// way srclist ends by that signal, unless it had ended first, and the queue
// then holds whole listings alone: none cut short, none left pending with
// nothing in it.
class SignalToTheGroup : public Cups {
protected:
    void expect_whole_job_or_none(int signal) {
        scratch.write("large.c", awkward_source(2'500'000));
        const std::string listing = srclist("large.c 4>prn").printer;
        std::filesystem::create_directory(scratch.path("spool"));
        const std::string command =
            "exec " + cups->environment() + "TMPDIR=\"$PWD/spool\" \"$SRCLIST\" large.c 2>err";
        // How long a whole run takes here, at its quickest of three.
        auto quickest = std::chrono::steady_clock::duration::max();
        for (int run = 0; run < 3; ++run) {
            const auto start = std::chrono::steady_clock::now();
            ASSERT_EQ(scratch.shell(command).status, 0) << scratch.read("err");
            quickest = std::min(quickest, std::chrono::steady_clock::now() - start);
        }
        std::size_t jobs = job_count();
        ASSERT_EQ(jobs, 3u);
        int held = 0;  // runs that the signal reached while lp sent their job
        // 20 moments spread over a run as quick as the quickest, then, where
        // /proc can tell, moments as lp is seen sending (a busy machine may
        // slow the runs so that none of the 20 fell there).
        const bool can_see_lp = std::filesystem::exists("/proc/self/stat");
        for (int moment = 0; moment < 20 || (can_see_lp && held == 0 && moment < 30); ++moment) {
            const pid_t pid = scratch.start_shell(command, {.own_process_group = true});
            if (moment < 20)
                std::this_thread::sleep_for(quickest * moment / 20);
            else
                wait_for_lp_in_group(pid, quickest * 10);
            ::kill(-pid, signal);
            const Outcome outcome = scratch.finish(pid);
            wait_for_group_to_end(pid);  // an lp that outlived srclist
            const std::size_t now = job_count();
            const bool new_job = now == jobs + 1;
            const std::string at = "moment " + std::to_string(moment) + ": status " + std::to_string(outcome.status) +
                                   ", " + std::to_string(now - jobs) + " new jobs";
            EXPECT_TRUE(now == jobs || new_job) << at;
            EXPECT_TRUE(outcome.status == 128 + signal || (outcome.status == 0 && new_job)) << at;
            EXPECT_EQ(scratch.read("err"), "") << at;
            EXPECT_TRUE(std::filesystem::is_empty(scratch.path("spool"))) << at;
            if (outcome.status == 128 + signal && new_job) ++held;
            jobs = now;
        }
        EXPECT_GT(held, 0) << "no moment fell while lp sent a listing";
        ASSERT_TRUE(cups->wait_until_idle(10)) << "jobs left pending: " << cups->pending();
        for (std::size_t id = 1; id <= jobs; ++id) {
            const std::optional<std::string> job = cups->job(static_cast<int>(id));
            EXPECT_TRUE(job && *job == listing) << "job " << id << ": " << (job ? job->size() : 0) << " bytes of "
                                                << listing.size();
        }
    }

    // Until a process named lp is in the process group `group`, or for
    // `patience` at most (Linux's /proc).
    static void wait_for_lp_in_group(pid_t group, std::chrono::steady_clock::duration patience) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
                std::ifstream stat(entry.path() / "stat");
                std::string pid, name, state;
                pid_t process_group = 0, parent = 0;
                if (stat >> pid >> name >> state >> parent >> process_group && name == "(lp)" && process_group == group)
                    return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // Until no process is left in the process group `group`, for 30 s at most.
    static void wait_for_group_to_end(pid_t group) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (::kill(-group, 0) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Every job the server has had, whatever became of it.
    std::size_t job_count() const {
        const std::string listed = cups->all_jobs();
        return static_cast<std::size_t>(std::count(listed.begin(), listed.end(), '\n'));
    }
};

TEST_F(SignalToTheGroup, LeavesAWholeJobOrNoneAtEveryMomentOfACtrlC) { expect_whole_job_or_none(SIGINT); }

TEST_F(SignalToTheGroup, LeavesAWholeJobOrNoneAtEveryMomentOfASigterm) { expect_whole_job_or_none(SIGTERM); }

TEST_F(SignalToTheGroup, LeavesAWholeJobOrNoneAtEveryMomentOfASigusr1) { expect_whole_job_or_none(SIGUSR1); }

TEST_F(SignalToTheGroup, LeavesAWholeJobOrNoneAtEveryMomentOfASigusr2) { expect_whole_job_or_none(SIGUSR2); }

TEST_F(SignalToTheGroup, LeavesAWholeJobOrNoneAtEveryMomentOfASigalrm) { expect_whole_job_or_none(SIGALRM); }

// A spool file that cannot grow (the file-size limit, or a full disk) is a
// failed write, and nothing goes to the queue.
class FullSpool : public Cups {
protected:
    void SetUp() override {
        Cups::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        scratch.write("large.c", awkward_source(1'000'000));
    }

    void expect_refused(const Outcome& outcome) const {
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "Max lines per page = 60\r\nError writing to printer\r\n");
        EXPECT_EQ(scratch.read("err"), "");
        EXPECT_EQ(cups->all_jobs(), "");
        EXPECT_FALSE(cups->job(1));
    }
};

TEST_F(FullSpool, PrintsNothingPastTheFileSizeLimit) {
    expect_refused(scratch.shell("ulimit -f 64 && " + cups->environment() + "\"$SRCLIST\" large.c -L60 2>err"));
}

TEST_F(FullSpool, PrintsNothingWhenTheTemporaryFolderIsFull) {
    if (const std::string reason = private_tmpfs_unavailable(); !reason.empty()) GTEST_SKIP() << reason;
    // A tmpfs of 64 KiB, in a mount namespace that goes with the run.
    std::filesystem::create_directory(scratch.path("spool"));
    scratch.write("full.sh", "mount -t tmpfs -o size=64k tmpfs spool || exit 99\n" + cups->environment() +
                                 "TMPDIR=\"$PWD/spool\" \"$SRCLIST\" large.c -L60 2>err\n");
    expect_refused(scratch.shell("export SRCLIST && " + private_mount_command() + " sh full.sh"));
}

// A queue that converts text to PDF, as a PDF or driverless printer does:
// cups-filters' texttopdf and pdftopdf.
class ConvertingQueue : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string reason = PrivateCups::converting_unavailable(); !reason.empty())
            return skip_or_fail_without_cups(reason);
        cups = std::make_unique<PrivateCups>();
        cups->add_converting_queue();
    }

    // The pages of the PDF in `job`, which may come wrapped in printer
    // commands; -1 when it holds no PDF that pdfinfo can read.
    int pdf_pages(const std::string& job) const {
        const std::size_t start = job.find("%PDF-");
        if (start == std::string::npos) return -1;
        scratch.write("job.pdf", job.substr(start));
        const std::string info = scratch.shell("pdfinfo job.pdf 2>&1").out;
        const std::size_t pages = info.find("\nPages:");
        return pages == std::string::npos ? -1 : std::atoi(info.c_str() + pages + 7);
    }

    Scratch scratch;
    std::unique_ptr<PrivateCups> cups;
};

// A page of the listing is a sheet of paper, and the closing form feed adds
// none. Control bytes early in the source would have CUPS take the job for
// binary and pass it on unconverted, unless lp says it is text.
TEST_F(ConvertingQueue, PrintsEachPageOfTheListingOnASheet) {
    const struct {
        std::string file, title, source;
        int pages;
    } cases[] = {
        {"prog.c", "PROG.C", tabbed_lines(3 * 55 - 10), 3},
        {"ctrl.c", "CTRL.C", "start \x01\n\x1c middle \x7f\n" + tabbed_lines(20), 1},
    };
    int id = 0;
    for (const auto& c : cases) {
        scratch.write(c.file, c.source);
        const Outcome spooled = scratch.shell(cups->environment() + "\"$SRCLIST\" " + c.file + " 2>err");
        EXPECT_EQ(spooled.status, 0) << c.file;
        EXPECT_EQ(scratch.read("err"), "") << c.file;
        ASSERT_TRUE(cups->wait_until_idle()) << cups->pending();
        const std::optional<std::string> job = cups->job(++id);
        ASSERT_TRUE(job) << c.file;
        EXPECT_EQ(pdf_pages(*job), c.pages) << c.file << ": " << job->substr(0, 200);
        EXPECT_EQ(cups->title(id), c.title);
    }
}

// No server at all: lp alone, pointed at a socket where none listens, stops
// without reading the listing.
TEST(CupsClient, ReportsAServerThatCannotBeReached) {
    if (const std::string reason = lp_unavailable(); !reason.empty()) return skip_or_fail_without_cups(reason);
    Scratch scratch;
    scratch.write("big.c", std::string(1'500'000, '\n'));
    const Outcome outcome = scratch.shell("env -u LPDEST -u PRINTER HOME=\"$PWD\" CUPS_SERVER=\"$PWD/dead.sock\" "
                                          "\"$SRCLIST\" big.c -L9 2>err");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "Max lines per page = 9\r\nError writing to printer\r\n");
    EXPECT_NE(scratch.read("err"), "");
}

}  // namespace
}  // namespace srclist::test
