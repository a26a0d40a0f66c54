// The real program against hostile input: every byte value in the source and
// in every argument, arguments far longer than any name, and an endless
// source under a small memory limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_listing.hpp"
#include "process.hpp"
#include "prog_c.hpp"

namespace srclist::test {
namespace {

using namespace std::string_literals;

std::string byte_string(int value) { return std::string(1, static_cast<char>(value)); }

class HostileInput : public WithProgC {};

TEST_F(HostileInput, ListsEveryByteValueOfTheSource) {
    // Each byte between two letters, on a line of its own; Ctrl-Z last, as it ends the data.
    std::string each;
    std::vector<std::string> lines;
    for (int b = 0; b < 256; ++b) {
        if (b == 26) continue;
        (((each += 'x') += static_cast<char>(b)) += "y\n");
        switch (b) {
        case '\0': lines.push_back("x"); break;
        case '\t': lines.push_back("x   y"); break;
        case '\n': lines.push_back("x"); lines.push_back("y"); break;
        case '\r': lines.push_back("xy"); break;
        default: lines.push_back(std::string{'x', static_cast<char>(b), 'y'});
        }
    }
    each += "x\x1Ay\nnever\n";
    lines.push_back("x");

    // All 256 values in a row, upwards and downwards.
    std::string up, down;
    for (int b = 0; b < 256; ++b) up += byte_string(b);
    for (int b = 255; b >= 0; --b) down += byte_string(b);
    std::string after_newline;  // the bytes 11 to 25, without the carriage return
    for (int b = 11; b < 26; ++b)
        if (b != '\r') after_newline += byte_string(b);
    const std::string high = down.substr(0, 229);  // 255 down to 27

    const struct {
        std::string name, source, printer;
    } cases[] = {
        {"each.c", each,
         page("EACH.C", 1, std::vector<std::string>(lines.begin(), lines.begin() + 55)) +
             page("EACH.C", 2, std::vector<std::string>(lines.begin() + 55, lines.begin() + 110)) +
             page("EACH.C", 3, std::vector<std::string>(lines.begin() + 110, lines.begin() + 165)) +
             page("EACH.C", 4, std::vector<std::string>(lines.begin() + 165, lines.begin() + 220)) +
             page("EACH.C", 5, std::vector<std::string>(lines.begin() + 220, lines.end())) + "\f"},
        {"up.c", up, page("UP.C", 1, {"", after_newline}) + "\f"},
        {"down.c", down, page("DOWN.C", 1, {high.substr(0, 159), high.substr(159)}) + "\f"},
    };
    ASSERT_EQ(lines.size(), 257u);
    for (const auto& c : cases) {
        scratch.write(c.name, c.source);
        const Outcome outcome = scratch.run({c.name});
        EXPECT_EQ(outcome.status, 0) << c.name;
        EXPECT_EQ(outcome.out, "") << c.name;
        EXPECT_TRUE(outcome.printer == c.printer) << c.name;
    }
}

TEST_F(HostileInput, TakesEveryByteValueInTheFileName) {
    for (int b = 1; b < 256; ++b) {
        const std::string name = byte_string(b) + "name.c";
        std::string title;
        switch (b) {
        case '\\':
        case ':': title = "NAME.C"; break;  // a separator: the byte is no part of the name
        case '\n': title = "\r\nNAME.C"; break;  // the title is text, so it ends a line too
        default: title = (b >= 'a' && b <= 'z' ? byte_string(b - 32) : byte_string(b)) + "NAME.C";
        }
        if (b == '/') {  // the root directory's name.c, which is not there
            const Outcome outcome = scratch.run({name});
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.out, "Error opening source-program file\r\n");
            continue;
        }
        scratch.write(name, "text\n");
        const Outcome outcome = scratch.run({name});
        EXPECT_EQ(outcome.status, 0) << b;
        EXPECT_EQ(outcome.out, "") << b;
        EXPECT_EQ(outcome.printer, page(title, 1, {"text"}) + "\f") << b;
    }
}

TEST_F(HostileInput, TakesEveryByteValueInTheOptions) {
    auto is_white_space = [](int b) { return b == ' ' || (b >= 9 && b <= 13) || b == 160 || (b >= 137 && b <= 141); };
    for (int b = 1; b < 256; ++b) {
        const std::string c = byte_string(b);
        // The value of "-T" + c + "7": a digit, a sign or white space before the 7.
        const int value = b >= '0' && b <= '9' ? (b - '0') * 10 + 7
                          : b == '-'           ? -7
                          : b == '+' || is_white_space(b) ? 7
                                                          : 0;
        const int lone = b >= '0' && b <= '9' ? b - '0' : 0;  // of "-t" + c
        const bool is_t = b == 'T' || b == 't', is_l = b == 'L' || b == 'l';
        // The value words always go on; the letter word may end the run.
        const Outcome letters = scratch.run({"prog.c", "-T" + c + "7", "-L" + c + "7", "-t" + c, "-" + c + "8"});
        const std::string confirmations = "Tabs every " + std::to_string(value) + " columns\r\n" +
                                          "Max lines per page = " + std::to_string(value) + "\r\n" +
                                          "Tabs every " + std::to_string(lone) + " columns\r\n";
        const std::string last = is_t ? "Tabs every 8 columns\r\n"
                                 : is_l ? "Max lines per page = 8\r\n"
                                        : "Illegal option\r\n";
        EXPECT_EQ(letters.status, is_t || is_l ? 0 : 1) << b;
        EXPECT_EQ(letters.out, confirmations + last) << b;
        EXPECT_EQ(letters.printer, is_t || is_l ? prog_c_listing : "") << b;

        const Outcome dash = scratch.run({"prog.c", c + "T8"});
        EXPECT_EQ(dash.status, b == '-' ? 0 : 1) << b;
        EXPECT_EQ(dash.out, b == '-' ? "Tabs every 8 columns\r\n" : "Option must begin with dash\r\n") << b;
        EXPECT_EQ(dash.printer, b == '-' ? prog_c_listing : "") << b;
    }
}

TEST_F(HostileInput, TakesArgumentsOf100000Bytes) {
    // A name longer than any path cannot be opened.
    const Outcome long_name = scratch.run({std::string(100000, 'a'), "-T8"});
    EXPECT_EQ(long_name.status, 1);
    EXPECT_EQ(long_name.out, "Error opening source-program file\r\n");
    EXPECT_EQ(long_name.printer, "");

    // 99,998 digits wrap in 16 bits as they go: 1111...1 settles into a cycle.
    const std::string ones(99998, '1');
    int wrapped = 0;
    for (std::size_t i = 0; i < ones.size(); ++i) wrapped = static_cast<std::int16_t>((wrapped * 10 + 1) & 0xFFFF);
    const Outcome long_option = scratch.run({"prog.c", "-L" + ones, "-t" + std::string(99998, ' ') + "8"});
    EXPECT_EQ(long_option.status, 0);
    EXPECT_EQ(long_option.out, "Max lines per page = " + std::to_string(wrapped) + "\r\nTabs every 8 columns\r\n");
    EXPECT_EQ(long_option.printer, prog_c_listing);

    const Outcome long_junk = scratch.run({"prog.c", std::string(100000, 'x')});
    EXPECT_EQ(long_junk.status, 1);
    EXPECT_EQ(long_junk.out, "Option must begin with dash\r\n");
}

// An endless line of NUL bytes: the memory in use never grows, so the run goes
// on within a small limit of address space until it is stopped.
TEST_F(HostileInput, ListsAnEndlessSourceInFixedMemory) {
    if (const std::string_view why = why_no_address_space_limit(); !why.empty()) GTEST_SKIP() << why;
    const Outcome outcome =
        scratch.shell("(ulimit -v 16384 && exec timeout 2 \"$SRCLIST\" /dev/zero 4>/dev/null); echo $?");
    EXPECT_EQ(outcome.out, "124\n");  // stopped by the timeout, not ended by a fault
}

}  // namespace
}  // namespace srclist::test
