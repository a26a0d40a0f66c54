// The page rule: when a page is full, and the number of the next. Kept by
// the listing as a countdown of the lines still to go on the page.
#pragma once

#include <cstdint>

#include "listing/settings.hpp"

namespace srclist {

// The page rule. The count of the line being printed starts at 1 on each
// page and a page is full once that count, before it grows, equals
// max_lines; in 16 bits that is after ((max_lines - 1) mod 65,536) + 1
// lines, so -L0 fills a page after 65,536 lines and -L-1 after 65,535. The
// rule is kept as a countdown of the lines still to go on the page.
class Pages {
public:
    explicit Pages(std::int16_t max_lines) : per_page_(((max_lines - 1) & 0xFFFF) + 1) {}

    // A page is started only when a line is there to print on it.
    bool pending() const { return left_ == 0; }
    std::int16_t number() const { return number_; }

    void start() {
        left_ = per_page_;
        number_ = wrap16(number_ + 1);
        ++started_;
    }

    void count_line() { --left_; }
    void take_back_line() { ++left_; }
    void count_lines(std::uint32_t count) { left_ -= static_cast<int>(count); }

    // Lines that may still go on the page before it is full.
    std::uint32_t left() const { return static_cast<std::uint32_t>(left_); }

    // Every line counted so far.
    std::uint64_t lines() const { return started_ * static_cast<std::uint64_t>(per_page_) - static_cast<std::uint64_t>(left_); }

private:
    int per_page_;
    int left_ = 0;
    std::int16_t number_ = 1;  // of the next page to start
    std::uint64_t started_ = 0;
};

}  // namespace srclist
