// The listing through the real lp to a private CUPS server: the bytes that
// reach its queue, and what the user sees when the spooler cannot take the
// job. Reported as skipped, with the reason, where CUPS cannot be run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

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

// Where CUPS must be there (CI sets SRCLIST_REQUIRE_CUPS), its absence is a
// failure rather than a skip.
bool cups_required() { return std::getenv("SRCLIST_REQUIRE_CUPS") != nullptr; }

class Cups : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string reason = PrivateCups::unavailable(); !reason.empty()) {
            if (cups_required()) FAIL() << reason;
            GTEST_SKIP() << reason;
        }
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

TEST_F(Cups, PrintsOnTheDefaultQueueExactlyWhatDescriptor4Gets) {
    const Outcome to_file = srclist("prog.c -T8 4>prn");
    ASSERT_EQ(to_file.status, 0);
    ASSERT_GT(to_file.printer.size(), 1000u);

    const Outcome spooled = srclist("prog.c -T8");
    EXPECT_EQ(spooled.status, 0);
    EXPECT_EQ(spooled.out, "Tabs every 8 columns\r\n");  // no "request id" line
    EXPECT_EQ(scratch.read("err"), "");
    ASSERT_TRUE(cups->wait_until_idle()) << cups->pending();
    const std::optional<std::string> job = cups->job(1);
    ASSERT_TRUE(job);
    EXPECT_TRUE(*job == to_file.printer) << "the job differs from the listing: " << job->size()
                                         << " bytes, not " << to_file.printer.size();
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

// No server at all: lp alone, pointed at a socket where none listens. The
// listing is larger than a pipe holds, and lp stops without reading it.
TEST(CupsClient, ReportsAServerThatCannotBeReached) {
    if (find_cups_program("lp").empty()) {
        const char* reason = "lp is not installed (scripts/install-deps installs cups-client)";
        if (cups_required()) FAIL() << reason;
        GTEST_SKIP() << reason;
    }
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
