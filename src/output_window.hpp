// The listing's way into the printer's buffer: stores without checks for
// the bytes of one read.
//
// open(most) makes room at the cursor for `most` bytes and max_store more.
// The caller stores at most max_store bytes at a time, each time at its
// cursor, which never goes back and which, at close(), lies at most `most`
// bytes past where it began. So every byte stored lies before the closing
// cursor + max_store, inside the room: a fixed-size store past the end of
// what a piece needs is always safe, and the bytes past the closing cursor
// are overwritten later or never sent. close() checks the bound in debug
// and sanitizer builds. This is the only code besides TextOutput itself
// that stores into the buffer.
//
// A buffer too small for the room (tests use buffers of a few bytes) gets
// the stores in a staging area of the window's own, copied out at close().
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "check.hpp"
#include "text_output.hpp"

namespace srclist {

class OutputWindow {
public:
    static constexpr std::size_t max_store = 64;
    static constexpr std::size_t most_room = 16 * 1024;

    explicit OutputWindow(TextOutput& out) : out_(out) {}

    char* open(std::size_t most) {
        SRCLIST_CHECK(most + max_store <= most_room);
        most_ = most;
        begin_ = out_.buffer_.data() + out_.used_;
        if (out_.buffer_.size() - out_.used_ < most + max_store) begin_ = open_elsewhere(most + max_store);
        return begin_;
    }

    void close(char* end) {
        SRCLIST_CHECK(end >= begin_ && static_cast<std::size_t>(end - begin_) <= most_);
        if (begin_ == staging_.data())
            out_.raw({begin_, static_cast<std::size_t>(end - begin_)});
        else
            out_.used_ = static_cast<std::size_t>(end - out_.buffer_.data());
    }

    // `count` spaces at `cursor` through the stream's checked calls, for a
    // count the room may not hold; returns the cursor of a new room as large.
    char* spaces(char* cursor, std::size_t count) {
        close(cursor);
        out_.spaces(count);
        return open(most_);
    }

private:
    // Room after a flush, or in the staging area.
    char* open_elsewhere(std::size_t room) {
        if (out_.buffer_.size() < room) return staging_.data();
        out_.flush();
        return out_.buffer_.data();
    }

    TextOutput& out_;
    char* begin_ = nullptr;
    std::size_t most_ = 0;
    std::array<char, most_room> staging_;
};

}  // namespace srclist
