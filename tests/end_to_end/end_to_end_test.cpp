// The real program on real files: every byte that reaches the printer and
// standard output, and the exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "each_level_listing.hpp"
#include "expected_listing.hpp"
#include "process.hpp"
#include "prog_c.hpp"
#include "read_file.hpp"

namespace srclist::test {
namespace {

class EndToEnd : public WithProgC {};

TEST_F(EndToEnd, ListsAFileOnThePrinter) {
    const Outcome outcome = scratch.run({"prog.c"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.printer, prog_c_listing);
}

// The README's example, byte for byte as it was checked in.
TEST_F(EndToEnd, ListsTheSampleExactlyAsTheGoldenFiles) {
    const std::string dir = SRCLIST_SOURCE_DIR;
    const Outcome outcome = scratch.run({dir + "/examples/hello.c", "-L20"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.printer, read_file(dir + "/tests/golden/hello-L20.prn"));
    EXPECT_EQ(outcome.out, read_file(dir + "/tests/golden/hello-L20.out"));
}

// SRCLIST_SIMD names a level of vector code, for tests and bug reports;
// whatever it holds, the listing and the messages are the same. Standard
// error says which level ran: the one named, capped at the best the
// processor has, or the best where the name names no level of this build.
TEST_F(EndToEnd, ListsTheSameWhateverSrclistSimdHolds) {
    const std::string best(best_level().name());
    for (const char* value : {"plain", "sse2", "ssse3", "avx2", "neon", "", "AVX2", "avx-512", "none at all"}) {
        const ScopedEnvironment simd("SRCLIST_SIMD", value);
        const Outcome outcome = scratch.run({"prog.c"});
        EXPECT_EQ(outcome.status, 0) << value;
        EXPECT_EQ(outcome.out, "") << value;
        EXPECT_EQ(outcome.printer, prog_c_listing) << value;
        const std::optional<SimdLevel> named = level_named(value);
        const std::string said = *value == '\0' ? ""
                                 : named         ? "srclist: vector code " + std::string(named->name()) +
                                               " (SRCLIST_SIMD=" + value + ")\n"
                                         : "srclist: vector code " + best + " (SRCLIST_SIMD=" + value +
                                               " names no level)\n";
        EXPECT_EQ(outcome.err, said) << value;
    }
}

// Each level this processor has is named as the program takes it: a name
// mistyped in a test, or read under another, shows here.
class EndToEndAtEachLevel : public AtEachLevel {};
SRCLIST_AT_EACH_LEVEL(EndToEndAtEachLevel);

TEST_P(EndToEndAtEachLevel, TakesTheLevelSrclistSimdNames) {
    const std::string name(GetParam().name());
    Scratch scratch;
    scratch.write("prog.c", std::string(prog_c));
    const ScopedEnvironment simd("SRCLIST_SIMD", name.c_str());
    const Outcome outcome = scratch.run({"prog.c"});
    EXPECT_EQ(outcome.err, "srclist: vector code " + name + " (SRCLIST_SIMD=" + name + ")\n");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.printer, prog_c_listing);
}

TEST_F(EndToEnd, ConfirmsEachSettingAndUsesTheLast) {
    scratch.write("many.c", joined(numbered_lines(1, 71)));
    const Outcome outcome = scratch.run({"many.c", "-L60", "-t8", "-l70", "-T2"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out,
              "Max lines per page = 60\r\nTabs every 8 columns\r\n"
              "Max lines per page = 70\r\nTabs every 2 columns\r\n");
    EXPECT_EQ(outcome.printer,
              page("MANY.C", 1, numbered_lines(1, 70)) + page("MANY.C", 2, {"line 71"}) + "\f");
}

TEST_F(EndToEnd, ConfirmsOptionValuesAsTheyWereConverted) {
    const struct {
        std::string option, message;
    } cases[] = {
        {"-T", "Tabs every 0 columns\r\n"},
        {"-Tx", "Tabs every 0 columns\r\n"},
        {"-T8x", "Tabs every 8 columns\r\n"},
        {"-T+8", "Tabs every 8 columns\r\n"},
        {"-T-3", "Tabs every -3 columns\r\n"},
        {"-T70000", "Tabs every 4464 columns\r\n"},
        {"-T 8", "Tabs every 8 columns\r\n"},
        {"-L-32768", "Max lines per page = -32768\r\n"},
        {"-l0", "Max lines per page = 0\r\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = scratch.run({"prog.c", c.option});
        EXPECT_EQ(outcome.status, 0) << c.option;
        EXPECT_EQ(outcome.out, c.message) << c.option;
        EXPECT_EQ(outcome.printer, prog_c_listing) << c.option;
    }
}

TEST_F(EndToEnd, ReportsErrorsWithStatus1AndPrintsNothing) {
    scratch.write("-T8", "x\n");
    std::filesystem::create_directory(scratch.path("adir"));
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{}, "Usage: srclist FILE [-Tn] [-Ln]\r\n"},
        {{"missing.c"}, "Error opening source-program file\r\n"},
        {{"missing.c", "-X", "junk"}, "Error opening source-program file\r\n"},
        {{""}, "Error opening source-program file\r\n"},
        {{"adir"}, "Error opening source-program file\r\n"},
        {{"PROG.C"}, "Error opening source-program file\r\n"},  // the name is used as written
        {{"prog.c", "-X"}, "Illegal option\r\n"},
        {{"prog.c", "-q"}, "Illegal option\r\n"},
        {{"prog.c", "-"}, "Illegal option\r\n"},
        {{"prog.c", "-T8", "-L9", "-Q", "-T3"}, "Tabs every 8 columns\r\nMax lines per page = 9\r\nIllegal option\r\n"},
        {{"prog.c", "other.c"}, "Option must begin with dash\r\n"},
        {{"prog.c", "-T", "8"}, "Tabs every 0 columns\r\nOption must begin with dash\r\n"},
        {{"prog.c", ""}, "Option must begin with dash\r\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = scratch.run(c.args);
        const std::string label = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(outcome.status, 1) << label;
        EXPECT_EQ(outcome.out, c.out) << label;
        EXPECT_EQ(outcome.printer, "") << label;
    }
}

TEST_F(EndToEnd, TakesTheFirstArgumentAsAFileNameWhateverItsForm) {
    scratch.write("-T8", "x\n");
    const Outcome outcome = scratch.run({"-T8", "-L5"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "Max lines per page = 5\r\n");
    EXPECT_EQ(outcome.printer, page("-T8.", 1, {"x"}) + "\f");
}

TEST_F(EndToEnd, BuildsTheTitleFromTheNameAlone) {
    std::filesystem::create_directories(scratch.path("old.src/sub"));
    scratch.write("old.src/sub/Read.Me", "text\n");
    scratch.write("a_rather_long_file_name_indeed.cpp", "text\n");
    EXPECT_EQ(scratch.run({"old.src/sub/Read.Me"}).printer, page("READ.ME", 1, {"text"}) + "\f");
    EXPECT_EQ(scratch.run({scratch.path("old.src/sub/Read.Me")}).printer, page("READ.ME", 1, {"text"}) + "\f");
    EXPECT_EQ(scratch.run({"a_rather_long_file_name_indeed.cpp"}).printer,
              page("A_RATHER_LONG_FILE_NAME_INDEE", 1, {"text"}) + "\f");
}

// Paths here are often longer than 63 characters; the title still names the file.
TEST_F(EndToEnd, TitlesALongPathByItsFileName) {
    const std::string dir = "projects/customer-portal/backend/src/handlers/and/a/nested/tree";
    std::filesystem::create_directories(scratch.path(dir));
    scratch.write(dir + "/main.c", "text\n");
    EXPECT_EQ(scratch.run({dir + "/main.c"}).printer, page("MAIN.C", 1, {"text"}) + "\f");
    EXPECT_EQ(scratch.run({scratch.path(dir + "/main.c")}).printer, page("MAIN.C", 1, {"text"}) + "\f");
}

TEST_F(EndToEnd, ReadsFromPipesAndRedirections) {
    const std::string stdin_listing = page("STDIN.", 1, {"alpha", "beta"}) + "\f";
    EXPECT_EQ(scratch.run({"/dev/stdin"}, true, "alpha\r\nbeta\r\n").printer, stdin_listing);

    const Outcome piped = scratch.shell("printf 'alpha\\nbeta\\n' | \"$SRCLIST\" /dev/stdin -T8 4>prn");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, "Tabs every 8 columns\r\n");
    EXPECT_EQ(piped.printer, stdin_listing);

    const Outcome fifo = scratch.shell("mkfifo f && { printf 'alpha\\nbeta' >f & } && \"$SRCLIST\" f 4>prn");
    EXPECT_EQ(fifo.status, 0);
    EXPECT_EQ(fifo.printer, page("F.", 1, {"alpha", "beta"}) + "\f");
}

TEST_F(EndToEnd, MessagesPrecedeTheListingOnTheSameStream) {
    const Outcome outcome = scratch.shell("\"$SRCLIST\" prog.c -L9 4>&1");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "Max lines per page = 9\r\n" + prog_c_listing);
}

// Without descriptor 4 open for writing the listing goes to lp, and here
// there is no lp to be found.
TEST_F(EndToEnd, NeedsAPrinterOpenForWriting) {
    std::filesystem::create_directory(scratch.path("empty"));
    const Outcome none = scratch.shell("PATH=\"$PWD/empty\" \"$SRCLIST\" prog.c -T8");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "Tabs every 8 columns\r\nError opening printer\r\n");

    const Outcome read_only = scratch.shell("touch prn && PATH=\"$PWD/empty\" \"$SRCLIST\" prog.c 4<prn");
    EXPECT_EQ(read_only.status, 1);
    EXPECT_EQ(read_only.out, "Error opening printer\r\n");
    EXPECT_EQ(read_only.printer, "");
}

TEST_F(EndToEnd, TurnsTabsIntoSpacesUpToTheSixteenthStop) {
    scratch.write("tab.c", "a\tb\n");
    EXPECT_EQ(scratch.run({"tab.c"}).printer, page("TAB.C", 1, {"a   b"}) + "\f");

    scratch.write("nested.c", "f()\n{\n\tif (x)\n\t\ty();\t/* why */\n}\n");
    const struct {
        std::string option, message;
        std::vector<std::string> lines;
    } cases[] = {
        {"-T4", "Tabs every 4 columns\r\n", {"f()", "{", "    if (x)", "        y();    /* why */", "}"}},
        {"-T8", "Tabs every 8 columns\r\n",
         {"f()", "{", "        if (x)", "                y();    /* why */", "}"}},
        {"-T0", "Tabs every 0 columns\r\n", {"f()", "{", "\tif (x)", "\t\ty();\t/* why */", "}"}},
        {"-T-2", "Tabs every -2 columns\r\n", {"f()", "{", "if (x)", "y();/* why */", "}"}},
    };
    for (const auto& c : cases) {
        const Outcome outcome = scratch.run({"nested.c", c.option});
        EXPECT_EQ(outcome.status, 0) << c.option;
        EXPECT_EQ(outcome.out, c.message) << c.option;
        EXPECT_EQ(outcome.printer, page("NESTED.C", 1, c.lines) + "\f") << c.option;
    }

    // A tab of every width from 1 to 64 at the start of a line, after a
    // character, and after a tab.
    scratch.write("runs.c", "\tx\ny\tx\n\t\tx\n");
    for (int width = 1; width <= 64; ++width) {
        const std::string option = "-T" + std::to_string(width);
        const auto spaces = [](int count) { return std::string(static_cast<std::size_t>(count), ' '); };
        const std::vector<std::string> lines{spaces(width) + "x", std::string("y").append(spaces(width == 1 ? 1 : width - 1)).append("x"),
                                             spaces(2 * width) + "x"};
        EXPECT_EQ(scratch.run({"runs.c", option}).printer, page("RUNS.C", 1, lines) + "\f") << option;
    }

    // Past the sixteenth stop a tab vanishes; where the stops wrap, so does the count.
    scratch.write("far.c", std::string(64, 'x') + "\ty\n" + "x\tz\n");
    EXPECT_EQ(scratch.run({"far.c"}).printer, page("FAR.C", 1, {std::string(64, 'x') + "y", "x   z"}) + "\f");
    // With -32768 the last stop is -32767: from column 65 that is -32832 spaces, wrapped to
    // 32704; from column 2, 32767.
    const bool same = scratch.run({"far.c", "-T-32768"}).printer ==
                      page("FAR.C", 1, {std::string(64, 'x') + std::string(32704, ' ') + 'y',
                                        std::string(1, 'x') + std::string(32767, ' ') + 'z'}) + "\f";
    EXPECT_TRUE(same);
}

// A lost listing or lost messages are never reported as success.
TEST_F(EndToEnd, ReportsFailedWritesAndReads) {
    // The printer is a pipe whose reader goes away after 10 bytes.
    const Outcome broken = scratch.shell(
        "yes | head -c 3000000 >big; exec 3>&1;"
        "{ \"$SRCLIST\" big 4>&1 >&3; echo $? >status; } | head -c 10 >/dev/null; cat status");
    EXPECT_EQ(broken.out, "Error writing to printer\r\n1\n");

    const Outcome closed_stdout = scratch.shell("\"$SRCLIST\" prog.c -T8 4>prn >&-; echo $?");
    EXPECT_EQ(closed_stdout.out, "1\n");
    EXPECT_EQ(closed_stdout.printer, prog_c_listing);
}

// The same on a full device, and a file whose read fails at once.
TEST_F(EndToEnd, ReportsWritesToAFullDeviceAndFailedReads) {
    if (const std::string_view why = why_no_linux_files(); !why.empty()) GTEST_SKIP() << why;
    const Outcome full_printer = scratch.shell("\"$SRCLIST\" prog.c -T8 4>/dev/full");
    EXPECT_EQ(full_printer.status, 1);
    EXPECT_EQ(full_printer.out, "Tabs every 8 columns\r\nError writing to printer\r\n");

    const Outcome full_stdout = scratch.shell("\"$SRCLIST\" prog.c -T8 4>prn >/dev/full; echo $?");
    EXPECT_EQ(full_stdout.out, "1\n");
    EXPECT_EQ(full_stdout.printer, prog_c_listing);

    // Reading the start of a process's own memory fails with EIO.
    const Outcome unreadable = scratch.run({"/proc/self/mem"});
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_EQ(unreadable.out, "Error reading source-program file\r\n");
    EXPECT_EQ(unreadable.printer, "\f");  // ended as an empty file is
}

// A terminal that hangs up in the middle of a line: the read in progress is
// printed as a line and the listing closed, as at the end of a file, and the
// failure is reported.
TEST_F(EndToEnd, EndsTheListingWhenASourceTerminalHangsUp) {
    if (const std::string_view why = why_no_proc_of_program(); !why.empty()) GTEST_SKIP() << why;
    // Close-on-exec: a copy of the master in srclist would keep the terminal up.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave_name = ::ptsname(master);
    const int slave = ::open(slave_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    termios raw{};
    ASSERT_EQ(::tcgetattr(slave, &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &raw), 0);

    const pid_t pid = scratch.start({slave_name});
    // Once srclist waits in a read of the terminal, what it reads shows in
    // the count of bytes it has read.
    const auto proc = [pid](const std::string& name) { return read_file("/proc/" + std::to_string(pid) + "/" + name); };
    const auto read_count = [&proc] {
        const std::string io = proc("io");
        return std::stoull(io.substr(io.find("rchar: ") + 7));
    };
    const auto wait_until = [](const auto& condition) {
        for (int i = 0; i < 2000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return condition();
    };
    const std::string reading = std::to_string(SYS_read) + " ";
    ASSERT_TRUE(wait_until([&] { return proc("syscall").starts_with(reading); }));
    const unsigned long long before = read_count();
    ASSERT_EQ(::write(master, "alpha\non", 8), 8);
    EXPECT_TRUE(wait_until([&] { return read_count() >= before + 8; }));
    ::close(master);
    const Outcome outcome = scratch.finish(pid);
    ::close(slave);

    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "Error reading source-program file\r\n");
    EXPECT_EQ(outcome.printer, page(slave_name.substr(slave_name.rfind('/') + 1) + ".", 1, {"alpha", "on"}) + "\f");
}

}  // namespace
}  // namespace srclist::test
