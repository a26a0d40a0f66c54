// The listing's one way into the printer's buffer: stores without checks,
// room made once for each piece of work (a read, a stretch of short lines,
// a page head).
//
// reserve(cursor, most) makes room at the cursor for `most` bytes and
// max_store more, flushing the stream when it lacks them. The caller then
// stores at most max_store bytes at a time, each time at its cursor, which
// never goes back and which, at the next reserve() or at commit(), lies at
// most `most` bytes past where the room began. So every byte stored lies
// before that cursor + max_store, inside the room: a fixed-size store past
// the end of what a piece needs is always safe, and the bytes past the
// cursor are overwritten later or never sent. reserve() and commit() check
// the bound in debug and sanitizer builds. The window's state is a cursor
// and an end that the listing keeps in registers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>

#include "listing/check.hpp"
#include "listing/text_output.hpp"

namespace srclist {

class OutputWindow {
public:
    // The widest fixed-size store: 64 spaces, or 64 bytes of a run.
    static constexpr std::size_t max_store = 64;
    // The most that one reserve() may ask for, max_store included. The
    // largest ask is a read's: 159 characters of up to 64 spaces each and
    // its line end, 10,178 bytes, rounded up to a power of two here; the
    // listing ties each of its asks to this with a static_assert.
    static constexpr std::size_t most_room = 16 * 1024;

    // The stream's buffer holds at least most_room bytes, so that room is
    // always made in place by one flush.
    explicit OutputWindow(TextOutput& out) : out_(out) { SRCLIST_CHECK(out.capacity() >= most_room); }

    // The cursor where the stream's bytes end.
    char* start() {
        const std::span<char> room = out_.free_space();
        begin_ = room.data();
        end_ = room.data() + room.size();
        limit_ = begin_;
        return begin_;
    }

    char* reserve(char* cursor, std::size_t most) {
        SRCLIST_CHECK(cursor >= begin_ && cursor <= limit_ && most + max_store <= most_room);
        if (static_cast<std::size_t>(end_ - cursor) < most + max_store) {
            commit(cursor);
            out_.flush();
            cursor = start();
        }
        if constexpr (checks_on) limit_ = cursor + most;  // only the checks look at it
        return cursor;
    }

    // The bytes before `cursor` become the stream's, to be flushed with it.
    void commit(char* cursor) {
        SRCLIST_CHECK(cursor >= begin_ && cursor <= limit_);
        out_.commit(static_cast<std::size_t>(cursor - begin_));
        begin_ = cursor;
    }

    // `count` spaces at `cursor`, for a count that the room may not hold, a
    // room's worth at a time; returns the cursor of a room of `most` bytes,
    // the room that the caller had made. (Asked of the caller, not kept
    // here: kept, it cost a store for every read.)
    char* spaces(char* cursor, std::size_t count, std::size_t most) {
        while (count > 0) {
            const std::size_t n = std::min(count, most_room - max_store);
            cursor = reserve(cursor, n);
            std::memset(cursor, ' ', n);
            cursor += n;
            count -= n;
        }
        return reserve(cursor, most);
    }

private:
    TextOutput& out_;
    char* begin_ = nullptr;  // where the bytes not yet the stream's begin
    char* end_ = nullptr;    // of the buffer
    char* limit_ = nullptr;  // the most the cursor may reach in the present room
};

}  // namespace srclist
