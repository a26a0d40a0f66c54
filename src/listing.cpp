// Pages, lines and the per-byte loop of the listing.
#include "listing.hpp"

#include <algorithm>

#include "special_bytes.hpp"

namespace srclist {

Listing::Listing(const ListingTitle& title, const Settings& settings, TextOutput& printer)
    : listing_title(title),
      tab_width(settings.tab_width),
      max_lines(settings.max_lines),
      printer_stream(printer),
      stops(build_tab_stops(settings.tab_width)) {}

void Listing::start_page() {
    if (page_number != 1) printer_stream.byte('\f');
    printer_stream.text(listing_title.text());
    printer_stream.raw("                                 Page ");
    printer_stream.number(page_number);
    printer_stream.newline();
    printer_stream.newline();
    printer_stream.newline();
    page_line_count = 1;
    page_number = wrap16(page_number + 1);
    new_page_pending = false;
}

// A page is started only when there is a line to print on it.
void Listing::begin_read() {
    column = 1;
    if (new_page_pending) start_page();
}

void Listing::end_read() {
    printer_stream.newline();
    if (page_line_count == max_lines) new_page_pending = true;
    page_line_count = wrap16(page_line_count + 1);
    read_length = 0;
    dropping = false;
}

void Listing::put_tab() {
    if (tab_width == 0) {
        printer_stream.byte('\t');
        column = wrap16(column + 1);
    } else {
        expand_tab();
    }
}

void Listing::expand_tab() {
    const std::int16_t count = tab_spaces(stops, column);
    if (count <= 0) return;
    printer_stream.spaces(static_cast<std::size_t>(count));
    column = wrap16(column + count);
}

bool Listing::feed(std::string_view block) {
    if (ended) return false;
    SpecialByteScan scan(block);
    const std::size_t size = block.size();
    std::size_t i = 0;
    while (i < size) {
        if (read_length == 0) {
            // A read begins with the first character it takes.
            const char first = block[i];
            if (first == '\r') {
                ++i;
                continue;
            }
            if (first == ctrl_z) {
                ended = true;
                return false;
            }
            begin_read();
            if (first == '\n') {  // an empty line, the commonest read of all
                ++i;
                end_read();
                continue;
            }
        }

        // The plain run before the next special byte, within this read.
        const std::size_t limit = std::min(size, i + (max_read - read_length));
        const std::size_t special = scan.next(i, limit);
        const std::size_t run = special - i;
        if (!dropping) {
            printer_stream.raw(block.substr(i, run), size - i);
            column = wrap16(column + static_cast<int>(run));
        }
        read_length += run;
        i = special;
        if (read_length == max_read) {
            end_read();
            continue;
        }
        if (i == size) break;

        switch (block[i++]) {
        case '\r':
            break;
        case ctrl_z:
            end_read();
            ended = true;
            return false;
        case '\n':
            end_read();
            break;
        case '\0':
            dropping = true;
            if (++read_length == max_read) end_read();
            break;
        case '\t':
            if (!dropping) put_tab();
            if (++read_length == max_read) end_read();
            break;
        }
    }
    return true;
}

void Listing::finish() {
    if (read_length > 0) end_read();
    printer_stream.byte('\f');
}

ListResult list_source(const SourceReader& read, std::span<char> input_buffer,
                       const ListingTitle& title, const Settings& settings, TextOutput& printer) {
    Listing listing(title, settings, printer);
    for (;;) {
        const std::ptrdiff_t count = read(input_buffer);
        if (count < 0) {
            printer.flush();  // what was listed before the fault still reaches the printer
            return ListResult::read_failed;
        }
        if (count == 0) break;
        const bool more = listing.feed({input_buffer.data(), static_cast<std::size_t>(count)});
        if (printer.failed()) return ListResult::write_failed;
        if (!more) break;
    }
    listing.finish();
    return printer.flush() ? ListResult::listed : ListResult::write_failed;
}

}  // namespace srclist
