// The listing's way into the printer's buffer: stores without checks for
// the bytes of one read.
//
// reserve(cursor, most) makes room at the cursor for `most` bytes and
// max_store more, flushing the stream when it lacks them. The caller then
// stores at most max_store bytes at a time, each time at its cursor, which
// never goes back and which, at the next reserve() or close(), lies at most
// `most` bytes past where the room began. So every byte stored lies before
// that cursor + max_store, inside the room: a fixed-size store past the end
// of what a piece needs is always safe, and the bytes past the cursor are
// overwritten later or never sent. reserve() and close() check the bound
// in debug and sanitizer builds. The window's state is a cursor and an end
// that the listing keeps in registers; this is the only code besides
// TextOutput itself that stores into the buffer.
//
// A buffer too small for the room (tests use buffers of a few bytes) gets
// the stores in a staging area of the window's own, copied out through the
// stream's own calls.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "check.hpp"
#include "text_output.hpp"

namespace srclist {

class OutputWindow {
public:
    static constexpr std::size_t max_store = 64;
    static constexpr std::size_t most_room = 16 * 1024;

    // Starts storing where the stream's bytes end; returns the cursor.
    explicit OutputWindow(TextOutput& out) : out_(out) {}
    char* open() { return place(0); }

    char* reserve(char* cursor, std::size_t most) {
        SRCLIST_CHECK(cursor >= begin_ && cursor <= limit_ && most + max_store <= most_room);
        if (static_cast<std::size_t>(end_ - cursor) < most + max_store) {
            close(cursor);
            cursor = place(most + max_store);
        }
        most_ = most;
        if constexpr (checks_on) limit_ = cursor + most;  // only the checks look at it
        return cursor;
    }

    // Hands the bytes before `cursor` to the stream, which may then be
    // written through its own calls until open().
    void close(char* cursor) {
        SRCLIST_CHECK(cursor >= begin_ && cursor <= limit_);
        if (begin_ == staging_.data())
            out_.raw({begin_, static_cast<std::size_t>(cursor - begin_)});
        else
            out_.used_ = static_cast<std::size_t>(cursor - out_.buffer_.data());
    }

    // `count` spaces at `cursor` through the stream's checked calls, for a
    // count the room may not hold; returns the cursor of a room as large as
    // the last one.
    char* spaces(char* cursor, std::size_t count) {
        close(cursor);
        out_.spaces(count);
        return reserve(open(), most_);
    }

private:
    // Room at the stream's end, after a flush if it lacks `room`, or in the
    // staging area when the buffer is smaller than that.
    char* place(std::size_t room) {
        const std::span<char> buffer = out_.buffer_;
        if (buffer.size() - out_.used_ < room && buffer.size() >= room) out_.flush();
        const bool staged = buffer.size() - out_.used_ < room;
        begin_ = staged ? staging_.data() : buffer.data() + out_.used_;
        end_ = staged ? staging_.data() + staging_.size() : buffer.data() + buffer.size();
        limit_ = begin_;
        return begin_;
    }

    TextOutput& out_;
    char* begin_ = nullptr;  // where the bytes not yet handed to the stream begin
    char* end_ = nullptr;    // of the buffer or the staging area
    char* limit_ = nullptr;  // the most the cursor may reach in the present room
    std::size_t most_ = 0;
    std::array<char, most_room> staging_;
};

}  // namespace srclist
