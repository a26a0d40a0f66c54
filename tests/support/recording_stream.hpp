// An output text stream over a buffer of its own that keeps what it writes
// and the sizes of the writes, and may fail one of them: for the tests of
// the stream and of the window that stores through it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "listing/text_output.hpp"

namespace srclist::test {

struct RecordingStream {
    // The write numbered `fail_at` (from 1) fails; none when it is -1.
    explicit RecordingStream(std::size_t size, int fail_at = -1)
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

}  // namespace srclist::test
