// The listing through lp when descriptor 4 is not given, with stand-ins for
// lp on PATH: what lp is given, what it receives, and how its failures and
// early exits are reported.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "expected_listing.hpp"
#include "process.hpp"

namespace srclist::test {
namespace {

class Spooler : public ::testing::Test {
protected:
    void SetUp() override {
        std::string source;
        for (int i = 1; i <= 60; ++i) source += "\tline " + std::to_string(i) + "\n";
        scratch.write("prog.c", source);
        std::filesystem::create_directory(scratch.path("bin"));
        // 3 MB of listing: far more than a pipe holds, so an lp that stops
        // reading leaves srclist with a write that cannot complete.
        scratch.write("big.c", std::string(1'500'000, '\n'));
    }

    // A stand-in for lp: a shell script with this body.
    void fake_lp(const std::string& body) const {
        scratch.write("bin/lp", "#!/bin/sh\n" + body + "\n");
        ::chmod(scratch.path("bin/lp").c_str(), 0755);
    }

    // srclist with these arguments and redirections, with the stand-in first
    // on PATH; its standard error goes to the file "err".
    Outcome srclist(const std::string& args) const {
        return scratch.shell("PATH=\"$PWD/bin:$PATH\" \"$SRCLIST\" " + args + " 2>err");
    }

    Scratch scratch;
};

std::string prog_c_listing() {
    std::vector<std::string> lines;
    for (int i = 1; i <= 60; ++i) lines.push_back("        line " + std::to_string(i));
    return page("PROG.C", 1, {lines.begin(), lines.begin() + 55}) +
           page("PROG.C", 2, {lines.begin() + 55, lines.end()}) + "\f";
}

// Another descriptor of the job's pipe in lp would keep it from ever
// seeing the end of the data: such an lp notes it and fails at once.
constexpr const char* refuse_leaked_pipe =
    "for f in /proc/$$/fd/*; do\n"
    "  [ \"$f\" != /proc/$$/fd/0 ] && [ \"$(readlink \"$f\")\" = \"$(readlink /proc/$$/fd/0)\" ] &&\n"
    "    echo \"$f\" >>leaked\n"
    "done\n"
    "[ -s leaked ] && exit 1\n";

TEST_F(Spooler, HandsLpExactlyWhatDescriptor4WouldGet) {
    // The job file appears only after a pause once the data has ended, so it
    // is there on return only if srclist waited for lp.
    fake_lp(std::string("printf '%s|' \"$@\" >args\nprintf %s \"$CUPS_SERVER\" >server\n") +
            "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status >ignored\n" + refuse_leaked_pipe +
            "cat >job.part && sleep 0.2 && mv job.part job");
    const Outcome spooled = srclist("prog.c -T8 <&-");  // standard input plays no part
    EXPECT_EQ(spooled.status, 0);
    EXPECT_EQ(spooled.out, "Tabs every 8 columns\r\n");
    EXPECT_EQ(scratch.read("err"), "");
    EXPECT_EQ(scratch.read("args"), "-s|-t|PROG.C|-o|document-format=text/plain|");
    EXPECT_EQ(scratch.read("leaked"), "");
    // srclist ignores SIGPIPE; lp gets it back.
    const unsigned long long ignored = std::stoull(scratch.read("ignored"), nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u);
    const std::string job = scratch.read("job");
    EXPECT_EQ(job, prog_c_listing());
    EXPECT_EQ(job, scratch.run({"prog.c", "-T8"}).printer);

    // The environment reaches lp unchanged: that is how it finds its server.
    scratch.shell("CUPS_SERVER=/somewhere/cups.sock PATH=\"$PWD/bin:$PATH\" \"$SRCLIST\" prog.c");
    EXPECT_EQ(scratch.read("server"), "/somewhere/cups.sock");
}

// The job is named after the listing's title, whatever bytes the file's
// name holds: one word after -t, so a leading dash is no option of lp's.
TEST_F(Spooler, NamesTheJobAfterTheListingTitle) {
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
TEST_F(Spooler, NamesTheJobAfterTheTitleOfTheLocale) {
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

TEST_F(Spooler, StartsNoLpWhenDescriptor4IsGiven) {
    fake_lp("touch started; cat >job");
    const Outcome given = srclist("prog.c -T8 4>prn");
    EXPECT_EQ(given.status, 0);
    EXPECT_EQ(given.printer, prog_c_listing());
    EXPECT_FALSE(std::filesystem::exists(scratch.path("started")));
}

// With standard descriptors closed, the pipe and the source take other
// descriptors: the job still holds the listing alone, and the lost messages
// still give status 1.
TEST_F(Spooler, KeepsMessagesOutOfTheJob) {
    fake_lp("cat >job");
    for (const std::string redirections : {">&-", ">&- <&-", ">&- <&- 2>&-"}) {
        std::filesystem::remove(scratch.path("job"));
        const Outcome outcome = scratch.shell("PATH=\"$PWD/bin:$PATH\" \"$SRCLIST\" prog.c -T8 " +
                                              redirections + "; echo $?");
        EXPECT_EQ(outcome.out, "1\n") << redirections;
        EXPECT_EQ(scratch.read("job"), prog_c_listing()) << redirections;
    }
}

TEST_F(Spooler, ReportsAnLpThatFailsOrStopsReading) {
    // A listing that fits in the pipe shows only lp's status; a listing that
    // does not also shows that srclist neither hangs nor misses the broken
    // pipe when lp stops reading early.
    const struct {
        std::string what, body, err;
        bool status_tells;
    } cases[] = {
        {"refuses at once", "echo 'lp: Error - No default destination.' >&2; exit 1",
         "lp: Error - No default destination.\n", true},
        {"fails after reading", "cat >/dev/null; exit 2", "", true},
        {"is killed", "cat >/dev/null; kill -KILL $$", "", true},
        {"stops reading but succeeds", "exec <&-; exit 0", "", false},
        {"stops reading and goes on", "exec <&-; sleep 0.2", "", false},
    };
    for (const auto& c : cases) {
        fake_lp(c.body);
        for (const std::string file : {"prog.c", "big.c"}) {
            if (!c.status_tells && file == "prog.c") continue;
            const Outcome outcome = srclist(file);
            EXPECT_EQ(outcome.status, 1) << c.what << ", " << file;
            EXPECT_EQ(outcome.out, "Error writing to printer\r\n") << c.what << ", " << file;
            EXPECT_EQ(scratch.read("err"), c.err) << c.what << ", " << file;
        }
    }
}

// A failed read is the one failure reported, whatever lp then makes of the
// job; what was listed before it, ended as at the end of the file, still
// goes to lp.
TEST_F(Spooler, ReportsAFailedReadOnce) {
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
