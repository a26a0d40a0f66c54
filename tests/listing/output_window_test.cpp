// The window that the listing stores through: what it hands to the stream,
// and when it flushes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "listing/output_window.hpp"
#include "listing/text_output.hpp"
#include "recording_stream.hpp"

namespace srclist {
namespace {

using Printer = test::RecordingStream;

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

constexpr std::size_t room = OutputWindow::most_room;

TEST(OutputWindow, KeepsWhatTheCursorPassedAndNothingStoredBeyond) {
    // A buffer of just the room, one a little larger, and a large one; the
    // spaces more than a room holds.
    for (const std::size_t size : {room, room + 61, 8 * room}) {
        for (const std::size_t spaces : {std::size_t{300}, 3 * room + 5}) {
            Printer p(size);
            OutputWindow window(p.out);
            char* out = window.reserve(window.start(), 90);
            out = store(out, "one ");
            out = window.spaces(out, spaces, 90);
            out = store(out, "two");
            out = window.reserve(out, 90);
            out = store(out, "|");
            window.commit(out);
            p.out.flush();
            EXPECT_EQ(p.printed, "one " + std::string(spaces, ' ') + "two|") << size;
            EXPECT_FALSE(p.overran()) << size;
        }
    }
}

// Spaces that more than one store holds leave the room as large as the
// piece asked for before them, however near the buffer's end they stop:
// the piece then stores all of it, and nothing lands past the buffer.
TEST(OutputWindow, KeepsThePiecesRoomAfterSpaces) {
    const std::size_t most = 1000;
    for (const std::size_t short_by : {std::size_t{0}, std::size_t{10}, std::size_t{500}, most - 1}) {
        Printer p(room);
        OutputWindow window(p.out);
        char* out = store(window.reserve(window.start(), most), std::string(100, 'a'));
        // The spaces stop short_by bytes past the least room one store needs.
        const std::size_t spaces = room - OutputWindow::max_store - 100 - short_by;
        out = window.spaces(out, spaces, most);
        out = store(out, std::string(most - 100, 'b'));
        out = window.reserve(out, 10);
        window.commit(out);
        p.out.flush();
        EXPECT_FALSE(p.overran()) << short_by;
        EXPECT_EQ(p.printed, std::string(100, 'a') + std::string(spaces, ' ') + std::string(most - 100, 'b'))
            << short_by;
    }
}

TEST(OutputWindow, FlushesOnlyWhenTheRoomIsShort) {
    Printer p(room);
    OutputWindow window(p.out);
    const std::size_t first = room - 100 - OutputWindow::max_store;
    char* out = store(window.reserve(window.start(), first), std::string(first, 'a'));
    out = store(window.reserve(out, 100), std::string(100, 'b'));  // 100 + max_store still fit
    EXPECT_TRUE(p.writes.empty());
    out = store(window.reserve(out, 1), "c");  // 1 + max_store do not
    EXPECT_EQ(p.writes, std::vector<std::size_t>{first + 100});
    window.commit(out);
    p.out.flush();
    EXPECT_EQ(p.printed, std::string(first, 'a') + std::string(100, 'b') + "c");
}

// Bytes committed go to the stream where its own bytes end, whenever that is.
TEST(OutputWindow, CommitsAtTheStreamsEndAtAnyTime) {
    Printer p(room);
    p.out.raw("head ");
    OutputWindow window(p.out);
    char* out = store(window.reserve(window.start(), 10), "one");
    window.commit(out);
    out = store(window.reserve(out, 10), " two");
    window.commit(out);
    p.out.flush();
    EXPECT_EQ(p.printed, "head one two");
}

}  // namespace
}  // namespace srclist
