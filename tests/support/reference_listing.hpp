// The listing rules read in the plainest way, a byte at a time: a text
// stream that drops carriage returns and ends at Ctrl-Z, reads of at most
// 159 bytes into a 160-byte line buffer, the page logic, and a search of
// the 16 tab stops for every tab. In UTF-8, characters as the rows of
// Unicode's table of well-formed byte sequences give them, read from the
// start of each read, with wcwidth()'s columns; a read that would end
// inside one gives its bytes back to the stream. Slow and obviously right,
// for checking the fast listing against.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>
#include <string_view>

namespace srclist::test {

class ReferenceListing {
public:
    ReferenceListing(std::string_view source, std::string_view title, std::int16_t tab_width,
                     std::int16_t max_lines, bool utf8 = false)
        : source_(source), title_(title), tab_width_(tab_width), max_lines_(max_lines), utf8_(utf8) {}

    // Everything the printer receives.
    std::string list() {
        build_tab_stops();
        std::int16_t page_number = 1;
        std::int16_t page_line_count = 0;
        bool new_page_pending = true;
        while (read_source_line()) {
            column_ = 1;
            if (new_page_pending) {
                if (page_number != 1) put('\f');
                for (const char c : title_) put(c);
                for (const char c : "                                 Page ") {
                    if (c != '\0') put(c);
                }
                for (const char c : std::to_string(page_number)) put(c);
                put('\n');
                put('\n');
                put('\n');
                page_line_count = 1;
                page_number = static_cast<std::int16_t>(page_number + 1);
                new_page_pending = false;
            }
            std::size_t length = 0;
            while (line_buffer_[length] != '\0') ++length;
            for (std::size_t i = 0; i < length;) {
                const char c = line_buffer_[i];
                const std::size_t bytes = character_length(line_buffer_.data() + i, length - i);
                if (bytes > 1) {
                    for (std::size_t k = 0; k < bytes; ++k) put(line_buffer_[i + k]);
                    column_ = static_cast<std::int16_t>(column_ + columns(line_buffer_.data() + i, bytes));
                } else if (c == '\t' && tab_width_ != 0) {
                    expand_tab();
                } else {
                    put(c);
                    column_ = static_cast<std::int16_t>(column_ + 1);
                }
                i += bytes;
            }
            put('\n');
            if (page_line_count == max_lines_) new_page_pending = true;
            page_line_count = static_cast<std::int16_t>(page_line_count + 1);
        }
        put('\f');
        return printed_;
    }

    // The columns of `text` read as a line's text: a character's, or one a
    // byte.
    int columns_of(std::string_view text) const {
        int total = 0;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t bytes = character_length(text.data() + i, text.size() - i);
            total += bytes > 1 ? columns(text.data() + i, bytes) : 1;
            i += bytes;
        }
        return total;
    }

private:
    // The next byte of the text stream, or -1 at the end of the data.
    int get() {
        if (!given_back_.empty()) {
            const char c = given_back_.front();
            given_back_.erase(0, 1);
            return static_cast<unsigned char>(c);
        }
        for (;;) {
            if (ended_ || next_ == source_.size()) return -1;
            const char c = source_[next_++];
            if (c == '\x1A') {
                ended_ = true;
                return -1;
            }
            if (c != '\r') return static_cast<unsigned char>(c);
        }
    }

    bool read_source_line() {
        std::size_t taken = 0;
        while (taken < 159) {
            const int c = get();
            if (c < 0) break;
            line_buffer_[taken++] = static_cast<char>(c);
            if (c == '\n') break;
        }
        if (utf8_ && taken == 159 && line_buffer_[158] != '\n') taken = give_back_a_cut_character();
        line_buffer_[taken] = '\0';
        if (taken == 0) return false;
        std::size_t length = 0;
        while (line_buffer_[length] != '\0') ++length;  // the text stops at a NUL
        if (length > 0 && line_buffer_[length - 1] == '\n') line_buffer_[length - 1] = '\0';
        return true;
    }

    // Unicode's table of well-formed UTF-8: the range of the first byte,
    // then that of the second; every byte after the second is 80..BF.
    struct WellFormedRow {
        unsigned first_low, first_high, second_low, second_high;
        std::size_t length;
    };
    static constexpr WellFormedRow well_formed[] = {
        {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
        {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
        {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };

    // The length of the character at `bytes`, of which `available` may be
    // looked at: that of a well-formed sequence, or 1. Always 1 in bytes.
    std::size_t character_length(const char* bytes, std::size_t available) const {
        if (!utf8_) return 1;
        const auto at = [bytes](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
        for (const WellFormedRow& row : well_formed) {
            if (at(0) < row.first_low || at(0) > row.first_high) continue;
            if (available < row.length || at(1) < row.second_low || at(1) > row.second_high) return 1;
            for (std::size_t i = 2; i < row.length; ++i)
                if (at(i) < 0x80 || at(i) > 0xBF) return 1;
            return row.length;
        }
        return 1;
    }

    // The columns of a well-formed character of `length` bytes.
    static int columns(const char* bytes, std::size_t length) {
        const auto at = [bytes](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
        const unsigned lead_bits[] = {0, 0, 0x1F, 0x0F, 0x07};
        unsigned code = at(0) & lead_bits[length];
        for (std::size_t i = 1; i < length; ++i) code = code << 6 | (at(i) & 0x3F);
        const int width = ::wcwidth(static_cast<wchar_t>(code));
        return width < 0 ? 1 : width;
    }

    // A read of 159 bytes that would end inside a character: the three
    // bytes after it decide, and the character's bytes go back to the
    // stream. Returns the length of the read.
    std::size_t give_back_a_cut_character() {
        std::string bytes(line_buffer_.data(), 159);
        for (int i = 0; i < 3; ++i) {
            const int c = get();
            if (c < 0) break;
            bytes += static_cast<char>(c);
        }
        std::size_t at = 0;
        while (at < 159) {
            const std::size_t length = character_length(bytes.data() + at, bytes.size() - at);
            if (at + length > 159) break;
            at += length;
        }
        given_back_ = bytes.substr(at) + given_back_;
        return at;
    }

    void build_tab_stops() {
        std::int16_t column = 1;
        for (std::int16_t& stop : tab_stops_) {
            stop = column;
            column = static_cast<std::int16_t>(column + tab_width_);
        }
    }

    void expand_tab() {
        int count = 0;
        for (int i = 14; i >= 0; --i) {
            if (tab_stops_[static_cast<std::size_t>(i)] <= column_) {
                count = static_cast<std::int16_t>(tab_stops_[static_cast<std::size_t>(i) + 1] - column_);
                break;
            }
        }
        for (; count > 0; --count) {
            put(' ');
            column_ = static_cast<std::int16_t>(column_ + 1);
        }
    }

    // The printer as a text stream: a newline goes out as CR LF.
    void put(char c) {
        if (c == '\n') printed_ += '\r';
        printed_ += c;
    }

    std::string_view source_;
    std::size_t next_ = 0;
    bool ended_ = false;
    std::string_view title_;
    std::int16_t tab_width_;
    std::int16_t max_lines_;
    bool utf8_;
    std::string given_back_;  // bytes taken from the stream and given back
    std::array<char, 160> line_buffer_{};
    std::array<std::int16_t, 16> tab_stops_{};
    std::int16_t column_ = 1;
    std::string printed_;
};

}  // namespace srclist::test
