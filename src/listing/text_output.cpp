// The parts of the output text stream that are off the per-byte path.
#include "listing/text_output.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace srclist {

void TextOutput::raw_slow(std::string_view bytes) {
    while (!bytes.empty()) {
        if (used_ == buffer_.size()) flush();
        const std::size_t n = std::min(bytes.size(), buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, bytes.data(), n);
        used_ += n;
        bytes.remove_prefix(n);
    }
}

void TextOutput::text(std::string_view bytes) {
    for (std::size_t end; (end = bytes.find('\n')) != std::string_view::npos;) {
        raw(bytes.substr(0, end));
        newline();
        bytes.remove_prefix(end + 1);
    }
    raw(bytes);
}

void TextOutput::number(std::int16_t value) {
    std::array<char, 8> digits;
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    raw({digits.data(), static_cast<std::size_t>(result.ptr - digits.data())});
}

bool TextOutput::flush() {
    // After a failure the rest of the output is dropped, so the sink is never
    // asked to write past a hole.
    if (!failed_ && used_ > 0 && !sink_({buffer_.data(), used_})) failed_ = true;
    used_ = 0;
    return !failed_;
}

}  // namespace srclist
