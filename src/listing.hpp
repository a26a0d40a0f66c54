// The listing loop: takes the source a block at a time and writes the
// paginated listing, with a header at the top of every page and a form feed
// between pages and at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "settings.hpp"
#include "tabs.hpp"
#include "text_output.hpp"

namespace srclist {

// The source arrives as a text stream: carriage returns are dropped wherever
// they stand and a Ctrl-Z ends the data. It is taken in reads of at most 159
// characters, each ending early at a newline; every read is one printed line.
// A NUL ends the text of its read. The state is a handful of counters, so a
// block may end anywhere, even inside a read.
class Listing {
public:
    static constexpr std::size_t max_read = 159;

    Listing(const ListingTitle& title, const Settings& settings, TextOutput& printer);

    // Lists one block of the source; false once a Ctrl-Z has ended the data.
    bool feed(std::string_view block);

    // Ends a last read that had no newline and closes the listing with a
    // form feed.
    void finish();

private:
    void count_line();
    void end_read();
    void start_page();

    const ListingTitle& listing_title;
    const std::int16_t tab_width;
    const std::int16_t max_lines;
    TextOutput& printer_stream;
    const TabStops stops;
    const bool roomy_buffer;  // the printer's buffer can hold the most one read writes

    std::int16_t page_number = 1;  // the number of the next page to start
    std::int16_t page_line_count = 0;
    bool new_page_pending = true;
    std::int16_t column = 1;        // of the next character on the printed line
    std::size_t read_length = 0;    // characters the current read has taken
    bool dropping = false;          // a NUL has ended the current read's text
    bool ended = false;             // a Ctrl-Z has ended the data
};

enum class ListResult { listed, read_failed, write_failed };

// Fills the buffer with the next bytes of the source: the count, 0 at its
// end, or a negative number when the read failed.
using SourceReader = std::function<std::ptrdiff_t(std::span<char> buffer)>;

// Lists the whole source on the printer through one input buffer.
ListResult list_source(const SourceReader& read, std::span<char> input_buffer,
                       const ListingTitle& title, const Settings& settings, TextOutput& printer);

}  // namespace srclist
