// An output text stream over a buffer of its own that keeps what it writes
// and the sizes of the writes, and may fail one of them: for the tests of
// the stream and of the window that stores through it. Guard bytes after
// the buffer tell whether anything was stored past it.
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "listing/text_output.hpp"

namespace srclist::test {

struct RecordingStream {
    // The write numbered `fail_at` (from 1) fails; none when it is -1.
    explicit RecordingStream(std::size_t size, int fail_at = -1)
        : buffer(size + guard, guard_byte), out(std::span(buffer).first(size), [this, fail_at](std::string_view bytes) {
              writes.push_back(bytes.size());
              if (static_cast<int>(writes.size()) == fail_at) return false;
              printed += bytes;
              return true;
          }) {}

    static constexpr std::size_t guard = 4096;
    static constexpr char guard_byte = '\xA5';

    bool overran() const {
        return std::any_of(buffer.end() - guard, buffer.end(), [](char c) { return c != guard_byte; });
    }

    std::vector<char> buffer;
    std::string printed;
    std::vector<std::size_t> writes;
    TextOutput out;
};

}  // namespace srclist::test
