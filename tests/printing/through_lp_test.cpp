// The listing through lp when descriptor 4 is not given, with stand-ins for
// lp on PATH: what lp is given, what it receives and from where, how its
// failures and early exits, and a spool file that cannot be had or
// written, are reported, and that a signal while lp runs waits for it
// while lp keeps the terminal.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>

#include "process.hpp"
#include "stand_in_lp.hpp"
#include "with_stand_in_lp.hpp"

namespace srclist::test {
namespace {

class ThroughLp : public WithStandInLp {
protected:
    void SetUp() override {
        WithStandInLp::SetUp();
        // 3 MB of listing: many times what the program's buffer holds.
        scratch.write("big.c", std::string(1'500'000, '\n'));
    }

    // srclist with these arguments and redirections, with the stand-in first
    // on PATH; its standard error goes to the file "err".
    Outcome srclist(const std::string& args) const {
        return scratch.shell(stand_in_lp_on_path + " \"$SRCLIST\" " + args + " 2>err");
    }

    // A shell script run so, for what srclist() does not cover.
    Outcome script(const std::string& body) const {
        return scratch.shell(stand_in_lp_on_path + " && { " + body + "; } 2>err");
    }
};

// lp should have the spool file on its standard input alone: such an lp
// notes any other descriptor of it and fails.
constexpr const char* refuse_leaked_spool =
    "for f in /proc/$$/fd/*; do\n"
    "  [ \"$f\" != /proc/$$/fd/0 ] && [ \"$(readlink \"$f\")\" = \"$(readlink /proc/$$/fd/0)\" ] &&\n"
    "    echo \"$f\" >>leaked\n"
    "done\n"
    "[ -s leaked ] && exit 1\n";

// lp ignores every signal that would end it in the middle of the job, but
// those of a fault; it keeps those that stop, continue or tell of a child as
// they are. `ignored` is its SigIgn mask from /proc.
void expect_ignored_as_a_job_needs(unsigned long long ignored) {
    const auto is_ignored = [ignored](int number) { return (ignored >> (number - 1) & 1) != 0; };
    for (const int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXFSZ, SIGXCPU,
                             SIGVTALRM, SIGPROF, SIGPOLL, SIGABRT, SIGRTMIN, SIGRTMAX}) {
        EXPECT_TRUE(is_ignored(number)) << number;
    }
    for (const int number : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU,
                             SIGCONT, SIGWINCH, SIGURG}) {
        EXPECT_FALSE(is_ignored(number)) << number;
    }
}

TEST_F(ThroughLp, HandsLpExactlyWhatDescriptor4WouldGet) {
    if (const std::string_view why = why_no_linux_files(); !why.empty()) GTEST_SKIP() << why;
    // The job file appears only after a pause once the data has ended, so it
    // is there on return only if srclist waited for lp.
    fake_lp(std::string("printf '%s|' \"$@\" >args\nprintf %s \"$CUPS_SERVER\" >server\n") +
            // Read by the shell itself: while it starts a command, it has
            // every signal blocked for a moment.
            "while read -r key value; do case $key in\n"
            "  SigIgn:) echo \"$value\" >ignored ;; SigBlk:) echo \"$value\" >blocked ;;\n"
            "esac; done </proc/$$/status\n" + refuse_leaked_spool +
            "cat >job.part && sleep 0.2 && mv job.part job");
    const Outcome spooled = srclist("prog.c -T8 <&-");  // standard input plays no part
    EXPECT_EQ(spooled.status, 0);
    EXPECT_EQ(spooled.out, "Tabs every 8 columns\r\n");
    EXPECT_EQ(scratch.read("err"), "");
    EXPECT_EQ(scratch.read("args"), "-s|-t|PROG.C|-o|document-format=text/plain|");
    EXPECT_EQ(scratch.read("leaked"), "");
    // /proc numbers the signals as this machine does; under a user-mode
    // emulator the program's own may differ (MIPS), and the emulator keeps
    // real-time signals of its own.
    if (!under_emulator) expect_ignored_as_a_job_needs(std::stoull(scratch.read("ignored"), nullptr, 16));
    EXPECT_EQ(std::stoull(scratch.read("blocked"), nullptr, 16), 0u);
    const std::string job = scratch.read("job");
    EXPECT_EQ(job, sixty_lines_listing());
    EXPECT_EQ(job, scratch.run({"prog.c", "-T8"}).printer);

    // The environment reaches lp unchanged: that is how it finds its server.
    scratch.shell("CUPS_SERVER=/somewhere/cups.sock " + stand_in_lp_on_path + " \"$SRCLIST\" prog.c");
    EXPECT_EQ(scratch.read("server"), "/somewhere/cups.sock");
}

// A signal to the process group while lp sends the listing (here lp sends
// it itself, at its start) waits until lp is done: the job is whole, and
// then srclist ends by that signal, as a shell loop over files needs to
// stop. It ends so even when lp failed, and says nothing more.
TEST_F(ThroughLp, EndsByASignalToItsGroupOnlyOnceLpIsDone) {
    const struct {
        int signal;
        std::string after;  // what lp does once the signal is sent
        bool printed;
    } cases[] = {
        {SIGINT, "cat >job.part && sleep 0.1 && mv job.part job", true},
        {SIGTERM, "cat >job.part && sleep 0.1 && mv job.part job", true},
        {SIGHUP, "cat >job", true},
        {SIGQUIT, "cat >job", true},
        {SIGINT, "cat >/dev/null; exit 1", false},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(scratch.path("job"));
        fake_lp("kill -" + std::to_string(c.signal) + " 0\n" + c.after);
        // A group of its own, as a shell job has: kill 0 reaches it alone.
        const Outcome outcome =
            scratch.shell("ulimit -c 0; " + stand_in_lp_on_path + " exec \"$SRCLIST\" prog.c -T8 2>err",
                          {.own_process_group = true});
        EXPECT_EQ(outcome.status, 128 + c.signal) << c.signal << ", " << c.after;
        EXPECT_EQ(outcome.out, "Tabs every 8 columns\r\n") << c.signal << ", " << c.after;
        // An emulator (qemu) tells of a signal that dumps core.
        const std::string err = scratch.read("err");
        EXPECT_TRUE(err.empty() || (under_emulator && c.signal == SIGQUIT)) << c.signal << ": " << err;
        EXPECT_EQ(scratch.read("job"), c.printed ? sixty_lines_listing() : "") << c.signal << ", " << c.after;
    }
}

// lp keeps the terminal: in srclist's process group, in the foreground, it
// can ask for a password there and read it. Ctrl-C typed at its prompt, or
// SIGTERM to the group, leaves lp to finish; srclist then ends by it.
TEST_F(ThroughLp, LeavesLpTheTerminalToAskForAPassword) {
    if (const std::string_view why = why_no_linux_files(); !why.empty()) GTEST_SKIP() << why;
    if (const std::string why = PseudoTerminal::unavailable(); !why.empty()) GTEST_SKIP() << why;
    // Fields 5 and 8 of /proc/PID/stat: the process group, and the one in
    // the terminal's foreground. A read from the terminal in the
    // background would stop lp, so it reads only in the foreground.
    fake_lp("read -r _ _ _ _ group _ _ foreground _ </proc/$$/stat\n"
            "[ \"$group\" = \"$foreground\" ] || { echo background >&2; exit 1; }\n"
            "printf 'Password for lp: ' >/dev/tty && read -r answer </dev/tty && printf %s \"$answer\" >answer\n"
            "cat >job");
    const struct {
        const char* label;
        std::string keys;  // typed before the password
        int signal;        // sent to the group before the password is typed
        int status;
    } cases[] = {
        {"a password", "", 0, 0},
        {"Ctrl-C at the prompt", "\x03", 0, 128 + SIGINT},
        {"SIGTERM to the group at the prompt", "", SIGTERM, 128 + SIGTERM},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(scratch.path("job"));
        std::filesystem::remove(scratch.path("answer"));
        PseudoTerminal terminal;
        const pid_t pid = scratch.start_shell(stand_in_lp_on_path + " exec \"$SRCLIST\" prog.c -T8 2>err",
                                              {.terminal = &terminal});
        const bool asked = terminal.wait_for("Password for lp: ");
        if (asked && c.signal != 0) ::kill(-pid, c.signal);
        if (asked) terminal.type(c.keys + "hunter2\n");
        if (!asked) ::kill(-pid, SIGKILL);  // so that the test ends
        const Outcome outcome = scratch.finish(pid);
        ASSERT_TRUE(asked) << c.label << ": " << terminal.screen() << scratch.read("err");
        EXPECT_EQ(outcome.status, c.status) << c.label;
        EXPECT_EQ(scratch.read("err"), "") << c.label;
        EXPECT_EQ(scratch.read("answer"), "hunter2") << c.label;
        EXPECT_EQ(scratch.read("job"), sixty_lines_listing()) << c.label;
    }
}

// The job is named after the listing's title, whatever bytes the file's
// name holds: one word after -t, so a leading dash is no option of lp's.
TEST_F(ThroughLp, NamesTheJobAfterTheListingTitle) {
    fake_lp("printf '%s|' \"$@\" >args; cat >/dev/null");
    const struct {
        std::string file, title;
    } cases[] = {
        {"src/prog.c", "PROG.C"},
        {"-x\xe9\x01\x7f.c", "-X\xe9\x01\x7f.C"},
    };
    std::filesystem::create_directory(scratch.path("src"));
    for (const auto& c : cases) {
        scratch.write(c.file, "int x;\n");
        const Outcome outcome = srclist("./" + c.file);
        EXPECT_EQ(outcome.status, 0) << c.file;
        EXPECT_EQ(scratch.read("args"), "-s|-t|" + c.title + "|-o|document-format=text/plain|") << c.file;
    }
}

// In a UTF-8 locale the job's name is the title with its capitals too.
TEST_F(ThroughLp, NamesTheJobAfterTheTitleOfTheLocale) {
    fake_lp("printf '%s|' \"$@\" >args; cat >/dev/null");
    scratch.write("caf\xC3\xA9.c", "int x;\n");
    for (const bool utf8 : {true, false}) {
        const ScopedEnvironment locale("LC_ALL", utf8 ? "C.UTF-8" : "C");
        const Outcome outcome = srclist("caf\xC3\xA9.c");
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(scratch.read("args"), std::string("-s|-t|CAF") + (utf8 ? "\xC3\x89" : "\xC3\xA9") +
                                            ".C|-o|document-format=text/plain|");
    }
}

TEST_F(ThroughLp, StartsNoLpWhenDescriptor4IsGiven) {
    fake_lp("touch started; cat >job");
    const Outcome given = srclist("prog.c -T8 4>prn");
    EXPECT_EQ(given.status, 0);
    EXPECT_EQ(given.printer, sixty_lines_listing());
    EXPECT_FALSE(std::filesystem::exists(scratch.path("started")));
}

// With standard descriptors closed, the pipe and the source take other
// descriptors: the job still holds the listing alone, and the lost messages
// still give status 1.
TEST_F(ThroughLp, KeepsMessagesOutOfTheJob) {
    fake_lp("cat >job");
    for (const std::string redirections : {">&-", ">&- <&-", ">&- <&- 2>&-"}) {
        std::filesystem::remove(scratch.path("job"));
        const Outcome outcome = scratch.shell(stand_in_lp_on_path + " \"$SRCLIST\" prog.c -T8 " +
                                              redirections + "; echo $?");
        EXPECT_EQ(outcome.out, "1\n") << redirections;
        EXPECT_EQ(scratch.read("job"), sixty_lines_listing()) << redirections;
    }
}

// A standard output or error that srclist was started without is /dev/null
// for lp: left closed, the first file lp opened would take its place.
TEST_F(ThroughLp, GivesLpDevNullForAClosedStandardOutputOrError) {
    if (const std::string_view why = why_no_linux_files(); !why.empty()) GTEST_SKIP() << why;
    // Read in command substitutions: a redirection of the shell's own would
    // show in its /proc/PID/fd while it lasts.
    fake_lp("out=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2)\n"
            "printf '%s|%s' \"$out\" \"$err\" >fds; cat >job");
    const struct {
        std::string redirections, fds;
    } cases[] = {
        {">&-", "/dev/null|" + scratch.path("err")},
        {"2>&-", scratch.path("out") + "|/dev/null"},
        {">&- 2>&-", "/dev/null|/dev/null"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(scratch.path("job"));
        scratch.shell(stand_in_lp_on_path + " \"$SRCLIST\" prog.c -T8 2>err " + c.redirections);
        EXPECT_EQ(scratch.read("fds"), c.fds) << c.redirections;
        EXPECT_EQ(scratch.read("job"), sixty_lines_listing()) << c.redirections;
    }
}

TEST_F(ThroughLp, ReportsAnLpThatFailsOrStopsReading) {
    // lp reads the spool file through our file offset: one that stops short
    // and still exits 0 has not taken the whole listing.
    const struct {
        std::string what, body, err;
    } cases[] = {
        {"refuses at once", "echo 'lp: Error - No default destination.' >&2; exit 1",
         "lp: Error - No default destination.\n"},
        {"fails after reading", "cat >/dev/null; exit 2", ""},
        {"is killed", "cat >/dev/null; kill -KILL $$", ""},
        {"stops reading but succeeds", "exec <&-; exit 0", ""},
        {"reads a part and succeeds", "dd bs=100 count=1 of=/dev/null 2>/dev/null; exit 0", ""},
    };
    for (const auto& c : cases) {
        fake_lp(c.body);
        for (const std::string file : {"prog.c", "big.c"}) {
            const Outcome outcome = srclist(file);
            EXPECT_EQ(outcome.status, 1) << c.what << ", " << file;
            EXPECT_EQ(outcome.out, "Error writing to printer\r\n") << c.what << ", " << file;
            EXPECT_EQ(scratch.read("err"), c.err) << c.what << ", " << file;
        }
    }
}

// The spool file goes in $TMPDIR, else /tmp, and has no name there: lp
// finds none, and nothing is left once the job is done.
TEST_F(ThroughLp, SpoolsIntoAFileWithNoNameInTmpdir) {
    fake_lp("readlink /proc/$$/fd/0 >stdin; ls -A \"${TMPDIR:-/tmp}\" >names; cat >job");
    std::filesystem::create_directory(scratch.path("spool"));
    const struct {
        std::string tmpdir, folder;
    } cases[] = {{"TMPDIR=\"$PWD/spool\"", scratch.path("spool")}, {"TMPDIR=", "/tmp"}};
    for (const auto& c : cases) {
        const Outcome outcome = script(c.tmpdir + " \"$SRCLIST\" prog.c -T8");
        EXPECT_EQ(outcome.status, 0) << c.tmpdir;
        EXPECT_EQ(scratch.read("job"), sixty_lines_listing()) << c.tmpdir;
        const std::string input = scratch.read("stdin");
        EXPECT_TRUE(input.starts_with(c.folder + "/")) << input;
        EXPECT_TRUE(input.ends_with(" (deleted)\n")) << input;
        if (c.folder != "/tmp") {
            EXPECT_EQ(scratch.read("names"), "") << "no name in the spool folder while lp runs";
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path("spool")));
}

// A spool file that cannot be made is reported before any of the source is
// read: what srclist leaves of a pipe, `cat` prints after it. One that
// cannot be written to its end starts no lp.
TEST_F(ThroughLp, ReportsASpoolFileThatCannotBeHadOrWritten) {
    fake_lp("touch started; cat >job");
    const Outcome no_folder = script("printf 'alpha\\nbeta\\n' | { TMPDIR=\"$PWD/none\" \"$SRCLIST\" /dev/stdin -L9; "
                                      "echo \"status $?\"; cat; }");
    EXPECT_EQ(no_folder.out, "Max lines per page = 9\r\nError opening printer\r\nstatus 1\nalpha\nbeta\n");

    const Outcome limited = script("ulimit -f 64 && \"$SRCLIST\" big.c -L9");  // 32 KiB
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.out, "Max lines per page = 9\r\nError writing to printer\r\n");
    EXPECT_FALSE(std::filesystem::exists(scratch.path("started")));
}

// A failed read is the one failure reported, whatever lp then makes of the
// job; what was listed before it, ended as at the end of the file, still
// goes to lp.
TEST_F(ThroughLp, ReportsAFailedReadOnce) {
    if (const std::string_view why = why_no_linux_files(); !why.empty()) GTEST_SKIP() << why;
    for (const std::string body : {"cat >job", "cat >job; exit 1"}) {
        fake_lp(body);
        const Outcome outcome = srclist("/proc/self/mem");
        EXPECT_EQ(outcome.status, 1) << body;
        EXPECT_EQ(outcome.out, "Error reading source-program file\r\n") << body;
        EXPECT_EQ(scratch.read("job"), "\f") << body;  // ended as an empty file is
    }
}

}  // namespace
}  // namespace srclist::test
