// Pages, lines and the per-byte loop of the listing.
#include "listing.hpp"

#include <algorithm>
#include <cstring>

#include "special_bytes.hpp"

namespace srclist {

namespace {

// Short runs and tab expansions are stored this many bytes at a time; the
// bytes past the end of the piece land in free space and are overwritten.
constexpr std::size_t short_piece = 32;
constexpr char short_spaces[short_piece + 1] = "                                ";

// The most a read can write when each of its pieces is short: 159 tabs of
// short_piece spaces, the bytes a fixed-size copy stores past the last one,
// and the line end.
constexpr std::size_t room_for_read = Listing::max_read * short_piece + short_piece + 2;

}  // namespace

Listing::Listing(const ListingTitle& title, const Settings& settings, TextOutput& printer)
    : listing_title(title),
      tab_width(settings.tab_width),
      max_lines(settings.max_lines),
      printer_stream(printer),
      stops(build_tab_stops(settings.tab_width)),
      roomy_buffer(printer.capacity() >= room_for_read) {}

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

// One more line on the page; the comparison is with the count before it grows.
void Listing::count_line() {
    if (page_line_count == max_lines) new_page_pending = true;
    page_line_count = wrap16(page_line_count + 1);
}

void Listing::end_read() {
    printer_stream.newline();
    count_line();
    read_length = 0;
    dropping = false;
}


// The loop writes straight into the printer's buffer while it has room for
// the piece at hand, and goes through the printer's own calls, which flush,
// for everything else. The state of the read lives in locals while the loop
// runs, so that the stores into the buffer do not make the compiler reload
// it. Instead of counting the characters a read has taken, the loop keeps
// the offset at which the read has taken 159: a dropped carriage return
// moves it on by one.
bool Listing::feed(std::string_view block) {
    if (ended) return false;
    SpecialByteScan scan(block);
    const char* const source = block.data();
    const std::size_t size = block.size();
    std::size_t i = 0;

    char* out = nullptr;
    char* out_end = nullptr;
    const auto resume = [&] {
        const std::span<char> room = printer_stream.free_space();
        out = room.data();
        out_end = room.data() + room.size();
    };
    const auto pause = [&] { printer_stream.filled_to(out); };
    const auto room = [&] { return static_cast<std::size_t>(out_end - out); };
    resume();

    bool in_read = read_length > 0;
    std::size_t read_end = max_read - read_length;  // meaningful while in_read
    std::int16_t col = column;
    bool drop = dropping;
    const auto end_line = [&] {
        if (room() >= 2) {
            out[0] = '\r';
            out[1] = '\n';
            out += 2;
        } else {
            pause();
            printer_stream.newline();
            resume();
        }
        count_line();
        in_read = false;
        drop = false;
    };
    const auto save = [&] {
        pause();
        read_length = in_read ? max_read - (read_end - i) : 0;
        column = col;
        dropping = drop;
    };
    const auto start_read = [&] {
        col = 1;
        if (new_page_pending) {  // a page is started only when a line is there to print on it
            pause();
            start_page();
            resume();
        }
    };

    // Lists the reads from `i` on that are a plain run and its newline, or
    // 159 plain characters, while there is room for one and the page is not
    // full; stops where a read begins.
    const auto plain_lines = [&] {
        constexpr std::size_t room_for_plain_line = max_read + short_piece + 2;
        std::int16_t count = page_line_count;
        const std::int16_t last = max_lines;
        scan.skip_to(i);
        while (i < size && room() >= room_for_plain_line) {
            const std::size_t limit = std::min(size, i + max_read);
            const std::size_t special = scan.next(limit);
            // 159 plain characters are a read of their own, newline or not.
            const bool full = special == i + max_read;
            if (!full && (special == size || source[special] != '\n')) break;
            if (!full) scan.consume();
            const std::size_t run = special - i;
            if (run <= short_piece && size - i >= short_piece)
                std::memcpy(out, source + i, short_piece);
            else
                std::memcpy(out, source + i, run);
            out += run;
            out[0] = '\r';
            out[1] = '\n';
            out += 2;
            i = full ? special : special + 1;
            if (count == last) {
                new_page_pending = true;
                count = wrap16(count + 1);
                break;
            }
            count = wrap16(count + 1);
        }
        page_line_count = count;
    };

    // A read that lies wholly in the block, with short_piece bytes to spare,
    // and that has room in the buffer for the most it can write when each of
    // its pieces is short: it is listed without any of the checks that the
    // general loop below makes for every piece. Returns true when the read
    // has ended; false when it meets what it does not handle (a carriage
    // return too near the end of the block, a tab that writes many spaces),
    // and leaves the rest of the read to the general loop.
    const auto roomy_read = [&] {
        for (;;) {
            const std::size_t special = scan.next(i, read_end);
            const std::size_t run = special - i;
            if (!drop) {
                if (run <= short_piece)
                    std::memcpy(out, source + i, short_piece);  // one fixed-size copy, inlined
                else
                    std::memcpy(out, source + i, run);
                out += run;
                col = wrap16(col + static_cast<int>(run));
            }
            i = special;
            if (i == read_end) break;
            const char c = source[i++];
            if (c == '\n') break;
            if (c == '\t') {
                if (drop) {
                    // dropped with the rest of the read
                } else if (tab_width == 0) {
                    *out++ = '\t';
                    col = wrap16(col + 1);
                } else {
                    for (;;) {
                        const std::int16_t count = tab_spaces(stops, col);
                        if (count > static_cast<int>(short_piece)) {
                            --i;  // the general loop takes this tab
                            return false;
                        }
                        if (count > 0) {
                            std::memcpy(out, short_spaces, short_piece);
                            out += count;
                            col = wrap16(col + count);
                        }
                        if (i == read_end || source[i] != '\t') break;
                        ++i;
                    }
                }
            } else if (c == '\r') {
                ++read_end;
                if (size - read_end < short_piece) return false;
            } else if (c == '\0') {
                drop = true;
            } else {  // Ctrl-Z
                --i;
                return false;
            }
            if (i == read_end) break;
        }
        end_line();
        return true;
    };

    while (i < size) {
        if (!in_read) {
            // A read begins with the first character it takes.
            const char first = source[i];
            if (first == '\r') {
                ++i;
                continue;
            }
            if (first == ctrl_z) {
                save();
                ended = true;
                return false;
            }
            start_read();
            // Most reads that begin with no tab are a plain run and its
            // newline: those go through a loop of their own while the buffer
            // has room for a whole read.
            if (first != '\t') {
                plain_lines();
                if (i == size) break;
                if (source[i] == '\r' || source[i] == ctrl_z) continue;
                start_read();
            }
            in_read = true;
            read_end = i + max_read;
            if (roomy_buffer && size - i >= max_read + short_piece) {
                if (room() < room_for_read) {
                    pause();
                    printer_stream.flush();
                    resume();
                }
                if (room() >= room_for_read && roomy_read()) continue;
            }
        }

        // The plain run before the next special byte, within this read.
        const std::size_t special = scan.next(i, std::min(size, read_end));
        const std::size_t run = special - i;
        if (!drop) {
            if (run <= short_piece && size - i >= short_piece && room() >= short_piece) {
                std::memcpy(out, source + i, short_piece);
                out += run;
            } else {
                pause();
                printer_stream.raw(block.substr(i, run));
                resume();
            }
            col = wrap16(col + static_cast<int>(run));
        }
        i = special;
        if (i == read_end) {
            end_line();
            continue;
        }
        if (i == size) break;

        switch (source[i++]) {
        case '\n':
            end_line();
            break;
        case '\t': {
            // Tabs come in runs: the ones right after this one are taken here.
            const std::size_t tabs_end = std::min(size, read_end);
            if (drop) {
                while (i < tabs_end && source[i] == '\t') ++i;
            } else if (tab_width == 0) {
                for (;;) {
                    if (room() >= 1) {
                        *out++ = '\t';
                    } else {
                        pause();
                        printer_stream.byte('\t');
                        resume();
                    }
                    col = wrap16(col + 1);
                    if (i == tabs_end || source[i] != '\t') break;
                    ++i;
                }
            } else {
                for (;;) {
                    if (const std::int16_t count = tab_spaces(stops, col); count > 0) {
                        const auto n = static_cast<std::size_t>(count);
                        if (n <= short_piece && room() >= short_piece) {
                            std::memcpy(out, short_spaces, short_piece);
                            out += n;
                        } else {
                            pause();
                            printer_stream.spaces(n);
                            resume();
                        }
                        col = wrap16(col + count);
                    }
                    if (i == tabs_end || source[i] != '\t') break;
                    ++i;
                }
            }
            if (i == read_end) end_line();
            break;
        }
        case '\r':
            ++read_end;  // dropped: it takes no place in the read
            break;
        case '\0':
            drop = true;
            if (i == read_end) end_line();
            break;
        case ctrl_z:
            end_line();
            save();
            ended = true;
            return false;
        }
    }
    save();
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
            // The listing ends as at the end of the file, so that the printer
            // is left at the end of a page.
            listing.finish();
            printer.flush();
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
