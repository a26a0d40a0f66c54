// An output text stream: each newline goes out as carriage return and line
// feed, every other byte unchanged. Bytes collect in a fixed buffer that the
// owner provides and go to the sink in large writes. Once the sink has failed
// the stream takes no further output.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string_view>

namespace srclist {

class TextOutput {
public:
    // Writes all of the bytes or reports failure.
    using Sink = std::function<bool(std::string_view bytes)>;

    // The buffer must hold at least one byte.
    TextOutput(std::span<char> buffer, Sink sink) : buffer_(buffer), sink_(std::move(sink)) {}

    // Bytes that hold no newline, copied as they are.
    void raw(std::string_view bytes) {
        if (bytes.size() <= buffer_.size() - used_) {
            std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
        } else {
            raw_slow(bytes);
        }
    }

    void newline() {
        if (buffer_.size() - used_ >= 2) {
            buffer_[used_] = '\r';
            buffer_[used_ + 1] = '\n';
            used_ += 2;
        } else {
            raw_slow("\r\n");
        }
    }

    // Any bytes: each newline among them goes out as CR LF.
    void text(std::string_view bytes);

    // A signed decimal number, with a minus sign when negative and no fill.
    void number(std::int16_t value);

    // Hands the buffered bytes to the sink; false once the sink has failed.
    bool flush();

    bool failed() const { return failed_; }

    // For code that stores into the buffer itself (the listing's window):
    // the part not yet used, and how much of it has now been written.
    std::size_t capacity() const { return buffer_.size(); }
    std::span<char> free_space() const { return buffer_.subspan(used_); }
    void commit(std::size_t count) { used_ += count; }

private:
    void raw_slow(std::string_view bytes);

    std::span<char> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
    Sink sink_;
};

}  // namespace srclist
