// The output text stream and the window that the listing stores through.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "output_window.hpp"
#include "text_output.hpp"

namespace srclist {
namespace {

// A stream over a buffer of `size` bytes that keeps what it writes, and
// the sizes of the writes.
struct Printer {
    explicit Printer(std::size_t size, int fail_at = -1)
        : buffer(size), out(buffer, [this, fail_at](std::string_view bytes) {
              writes.push_back(bytes.size());
              if (static_cast<int>(writes.size()) == fail_at) return false;
              printed += bytes;
              return true;
          }) {}

    std::vector<char> buffer;
    std::string printed;
    std::vector<std::size_t> writes;
    TextOutput out;
};

TEST(TextOutput, WritesNewlinesAsCrLfAndFillsItsBufferBeforeWriting) {
    for (const std::size_t size : {1u, 2u, 3u, 7u, 4096u}) {
        Printer p(size);
        p.out.text("a\nbc\n\n");
        p.out.raw("de");
        p.out.number(-32768);
        p.out.byte('\f');
        p.out.spaces(5);
        p.out.number(0);
        p.out.newline();
        EXPECT_TRUE(p.out.flush());
        EXPECT_EQ(p.printed, "a\r\nbc\r\n\r\nde-32768\f     0\r\n") << size;
        for (std::size_t i = 0; i + 1 < p.writes.size(); ++i) EXPECT_EQ(p.writes[i], size) << size;
    }
}

TEST(TextOutput, TakesNothingMoreOnceTheSinkHasFailed) {
    // Twelve bytes would fill this buffer of 4 three times; the second write fails, so only "abcd"
    // is printed.
    Printer p(4, 2);
    p.out.raw("abcdefghijkl");
    EXPECT_TRUE(p.out.failed());
    EXPECT_FALSE(p.out.flush());
    EXPECT_EQ(p.printed, "abcd");
    EXPECT_EQ(p.writes.size(), 2u);  // the sink is never asked again
}

// Stores `text` at the cursor the way the listing does: fixed-size stores
// of max_store bytes, the last one past the end of the text, and the cursor
// moves by the length kept.
char* store(char* cursor, std::string_view text) {
    for (std::size_t at = 0; at < text.size(); at += OutputWindow::max_store) {
        std::array<char, OutputWindow::max_store> fixed;
        fixed.fill('#');
        const std::string_view piece = text.substr(at, fixed.size());
        std::copy(piece.begin(), piece.end(), fixed.begin());
        std::copy(fixed.begin(), fixed.end(), cursor + at);
    }
    return cursor + text.size();
}

TEST(OutputWindow, KeepsWhatTheCursorPassedAndNothingStoredBeyond) {
    // A buffer with room, one that must be flushed first, and ones smaller
    // than the room that go through the staging area.
    for (const std::size_t size : {4096u, 200u, 100u, 1u}) {
        Printer p(size);
        p.out.raw("head ");
        OutputWindow window(p.out);
        char* out = window.reserve(window.open(), 90);
        out = store(out, "one ");
        out = window.spaces(out, 300);
        out = store(out, "two");
        out = window.reserve(out, 90);
        out = store(out, "|");
        window.close(out);
        p.out.raw(" tail");
        p.out.flush();
        EXPECT_EQ(p.printed, "head one " + std::string(300, ' ') + "two| tail") << size;
    }
}

TEST(OutputWindow, FlushesOnlyWhenTheRoomIsShort) {
    Printer p(256);
    OutputWindow window(p.out);
    char* out = store(window.reserve(window.open(), 100), std::string(100, 'a'));
    EXPECT_TRUE(p.writes.empty());
    out = store(window.reserve(out, 100), std::string(100, 'b'));  // 100 + 164 > 256
    EXPECT_EQ(p.writes, std::vector<std::size_t>{100});
    window.close(out);
    p.out.flush();
    EXPECT_EQ(p.printed, std::string(100, 'a') + std::string(100, 'b'));
}

}  // namespace
}  // namespace srclist
