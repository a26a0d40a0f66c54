// The listing rules read in the plainest way, a byte at a time: a text
// stream that drops carriage returns and ends at Ctrl-Z, reads of at most
// 159 characters into a 160-byte line buffer, the page logic, and a search
// of the 16 tab stops for every tab. Slow and obviously right, for checking
// the fast listing against.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace srclist::test {

class ReferenceListing {
public:
    ReferenceListing(std::string_view source, std::string_view title, std::int16_t tab_width,
                     std::int16_t max_lines)
        : source_(source), title_(title), tab_width_(tab_width), max_lines_(max_lines) {}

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
            for (std::size_t i = 0; line_buffer_[i] != '\0'; ++i) {
                const char c = line_buffer_[i];
                if (c == '\t' && tab_width_ != 0) {
                    expand_tab();
                } else {
                    put(c);
                    column_ = static_cast<std::int16_t>(column_ + 1);
                }
            }
            put('\n');
            if (page_line_count == max_lines_) new_page_pending = true;
            page_line_count = static_cast<std::int16_t>(page_line_count + 1);
        }
        put('\f');
        return printed_;
    }

private:
    // The next byte of the text stream, or -1 at the end of the data.
    int get() {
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
        line_buffer_[taken] = '\0';
        if (taken == 0) return false;
        std::size_t length = 0;
        while (line_buffer_[length] != '\0') ++length;  // the text stops at a NUL
        if (length > 0 && line_buffer_[length - 1] == '\n') line_buffer_[length - 1] = '\0';
        return true;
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
    std::array<char, 160> line_buffer_{};
    std::array<std::int16_t, 16> tab_stops_{};
    std::int16_t column_ = 1;
    std::string printed_;
};

}  // namespace srclist::test
