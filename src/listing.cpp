// Pages, reads and the pieces of a read.
#include "listing.hpp"

#include <algorithm>
#include <bit>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "byte_marks.hpp"
#include "output_window.hpp"
#include "tabs.hpp"
#include "utf8.hpp"

namespace srclist {
namespace {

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

    // Every line counted so far.
    std::uint64_t lines() const { return started_ * static_cast<std::uint64_t>(per_page_) - static_cast<std::uint64_t>(left_); }

private:
    int per_page_;
    int left_ = 0;
    std::int16_t number_ = 1;  // of the next page to start
    std::uint64_t started_ = 0;
};

// A run of plain bytes, 32 at a time: the bytes read past its end are in
// the region's tail, and those stored past it inside the window's room.
constexpr std::size_t run_store = 32;
static_assert(run_store <= OutputWindow::max_store);

char* copy_run(char* out, const char* from, std::size_t length) {
    std::memcpy(out, from, run_store);  // most runs are this short
    for (std::size_t i = run_store; i < length; i += run_store) std::memcpy(out + i, from + i, run_store);
    return out + length;
}

constexpr std::size_t tab_store = TabRuns::most_spaces;
static_assert(tab_store <= OutputWindow::max_store);
constexpr char spaces[tab_store + 1] = "                                                                ";

// The most one read keeps in the window: 159 characters that each write at
// most a tab's step of spaces (more goes through the window's own calls),
// and the line end.
constexpr std::size_t most_a_read_writes = max_read * tab_store + 2;

// How many tabs stand in a row at `bytes`, up to 7; a longer run is taken 7
// tabs at a time, each a step of the table of runs. One 8-byte load and no
// branch on each tab, as runs are short and of any length; the load may
// reach into the region's tail. (The top bit set stops the count at the
// eighth byte, whatever it holds.)
std::size_t tabs_in_a_row(const char* bytes) {
    static_assert(TabRuns::longest >= 7);
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        const std::uint64_t others = (word ^ 0x0909090909090909) | std::uint64_t{1} << 63;
        return static_cast<std::size_t>(__builtin_ctzll(others)) / 8;
    } else {
        std::size_t count = 0;
        while (count < 7 && bytes[count] == '\t') ++count;
        return count;
    }
}

// The end of every printed line: CR LF, and one more line on the page.
char* end_line(char* out, Pages& pages) {
    out[0] = '\r';
    out[1] = '\n';
    pages.count_line();
    return out + 2;
}

// A read that is a plain line: no tab or NUL before its line feed, which
// comes before its 159th character. `mark` is the first marked byte from `at`.
bool is_plain_line(std::string_view text, std::size_t at, std::size_t mark) {
    return mark - at < max_read && text[mark] == '\n';
}

// A NUL ends the text of its read: the rest of the read is dropped, up to
// its line feed or its 159th byte, or in UTF-8 up to a character that would
// cross that. Returns where the next read starts.
template <bool utf8>
std::size_t end_of_dropped_text(std::string_view text, std::size_t nul, std::size_t limit) {
    const std::size_t line_feed = text.substr(0, limit).find('\n', nul);
    if (line_feed != std::string_view::npos) return line_feed + 1;
    if (limit >= text.size()) return text.size();
    return utf8 ? utf8_read_end(text.data(), limit) : limit;
}

// The head of every page up to its number: the title, as text (a newline
// in it goes out as CR LF), then 33 spaces and "Page ". Made once.
struct PageHead {
    std::array<char, 2 * ListingTitle::capacity + 38> bytes{};
    std::size_t size = 0;

    std::string_view text() const { return {bytes.data(), size}; }
};

PageHead make_page_head(const ListingTitle& title) {
    PageHead head;
    std::array<char, 16> buffer;
    TextOutput out(buffer, [&head](std::string_view bytes) {
        bytes.copy(head.bytes.data() + head.size, bytes.size());
        head.size += bytes.size();
        return true;
    });
    out.text(title.text());
    out.raw("                                 Page ");
    out.flush();
    return head;
}

// The state of the listing between regions lives in members; while a
// region is listed it lives in locals (the marks, the window's cursor, the
// page count), so that the stores into the buffer do not make the compiler
// reload it.
class Listing {
public:
    Listing(const ListingTitle& title, const Settings& settings, TextOutput& printer, Simd simd)
        : page_head_(make_page_head(title)),
          printer_(printer),
          stops_(build_tab_stops(settings.tab_width)),
          runs_(build_tab_runs(stops_)),
          pages_(settings.max_lines),
          mark_(mark_window_code(simd, settings.tab_width != 0, settings.charset == Charset::utf8)),
          mark_ends_(mark_window_code(simd, settings.tab_width != 0)),
          utf8_(settings.charset == Charset::utf8) {}

    // Lists the whole reads of a region; at the end of the data the last
    // read too, which the sentinel ends. Returns where the rest begins. Where
    // the region before had lines of a few bytes, plain lines go in batches;
    // elsewhere the batches would cost more than they save.
    std::size_t list_reads(std::string_view text, bool last) {
        const std::uint64_t lines_before = pages_.lines();
        const std::size_t listed = utf8_ ? list_region_in<true>(text, last) : list_region_in<false>(text, last);
        short_lines_ = (pages_.lines() - lines_before) * short_line > listed;
        return listed;
    }

    void finish() { printer_.byte('\f'); }

private:
    // Lines shorter than this on average are short.
    static constexpr std::size_t short_line = 8;

    template <bool utf8>
    std::size_t list_region_in(std::string_view text, bool last) {
        return short_lines_ ? list_region<true, utf8>(text, last) : list_region<false, utf8>(text, last);
    }

    template <bool batches, bool utf8>
    [[gnu::always_inline]] inline std::size_t list_region(std::string_view text, bool last) {
        ByteMarks marks(text.data(), mark_);
        OutputWindow window(printer_);
        char* out = window.open();
        Pages pages = pages_;
        // A read that starts at least 159 bytes before the end (and in UTF-8
        // the 3 that decide a character at its end) lies wholly in the
        // region; one nearer the end only if it has a line feed.
        constexpr std::size_t reach = max_read + (utf8 ? utf8_lookahead : 0);
        const std::size_t whole = last || text.size() < reach ? 0 : text.size() - reach + 1;
        std::size_t at = 0;
        while (at < whole) {
            if constexpr (batches) {
                const std::size_t mark = marks.next(at);
                if (!pages.pending() && is_plain_line(text, at, mark)) {
                    at = list_plain_lines(text, marks, window, out, pages, at, mark, whole);
                    continue;
                }
            }
            at = list_read<utf8>(text, marks, window, out, pages, at);
        }
        while (at < text.size()) {
            if (!last && text.find('\n', at) == std::string_view::npos) break;
            at = list_read<utf8>(text, marks, window, out, pages, at);
        }
        window.close(out);
        pages_ = pages;
        return std::min(at, text.size());
    }

    template <bool utf8>
    [[gnu::always_inline]] inline std::size_t list_read(std::string_view text, ByteMarks& marks,
                                                        OutputWindow& window, char*& out, Pages& pages,
                                                        std::size_t at);
    struct Walked {
        char* out;
        std::size_t at;
        std::int16_t column;
        bool read_ended;
    };
    [[gnu::noinline]] Walked walk_characters(std::string_view text, std::size_t at, std::size_t limit, char* out,
                                             std::int16_t column);
    [[gnu::always_inline]] inline std::size_t list_plain_lines(std::string_view text, ByteMarks& marks,
                                                               OutputWindow& window, char*& out, Pages& pages,
                                                               std::size_t at, std::size_t mark, std::size_t whole);
    struct Expanded {
        char* out;
        std::int16_t column;
    };
    [[gnu::always_inline]] inline char* expand_tabs(char* out, OutputWindow& window, std::int16_t& column,
                                                    std::size_t run) const;
    [[gnu::noinline]] Expanded expand_tabs_in_steps(char* out, OutputWindow& window, std::int16_t column,
                                                    std::size_t run) const;
    void start_page(std::int16_t number);

    const PageHead page_head_;
    TextOutput& printer_;
    const TabStops stops_;
    const TabRuns runs_;
    Pages pages_;
    const MarkWindow mark_;
    const MarkWindow mark_ends_;  // the marks but for the bytes above 0x7F
    const bool utf8_;
    Utf8Widths widths_;
    bool short_lines_ = false;  // the region before had short lines
};

// One read from `at`: pieces of plain bytes up to each marked byte, until
// its line feed or its 159th byte. Returns where the next read starts.
template <bool utf8>
std::size_t Listing::list_read(std::string_view text, ByteMarks& marks, OutputWindow& window, char*& out,
                               Pages& pages, std::size_t at) {
    if (pages.pending()) {
        window.close(out);
        start_page(pages.number());
        pages.start();
        out = window.open();
    }
    out = window.reserve(out, most_a_read_writes);
    std::int16_t column = 1;
    const std::size_t limit = at + max_read;
    for (;;) {
        const std::size_t mark = std::min(marks.next(at), limit);
        out = copy_run(out, text.data() + at, mark - at);
        column = wrap16(column + static_cast<int>(mark - at));
        at = mark;
        if (at == limit) break;
        const char c = text.data()[at];  // the sentinel too
        if (c == '\t') {
            const std::size_t run = std::min(tabs_in_a_row(text.data() + at), limit - at);
            out = expand_tabs(out, window, column, run);
            at += run;
            if (at == limit) break;
            continue;
        }
        if constexpr (utf8) {
            if (c == '\n') {
                ++at;
                break;
            }
            if (static_cast<std::uint8_t>(c) >= 0x80) {
                const Walked walked = walk_characters(text, at, limit, out, column);
                out = walked.out;
                at = walked.at;
                column = walked.column;
                if (walked.read_ended) break;
                continue;
            }
            at = end_of_dropped_text<true>(text, at, limit);
        } else {
            at = c == '\n' ? at + 1 : end_of_dropped_text<false>(text, at, limit);
        }
        break;
    }
    out = end_line(out, pages);
    return at;
}

// In UTF-8, from a byte above 0x7F at `at` (marked only in UTF-8): the
// bytes up to the read's next tab, line feed or NUL go out as they are,
// and where a tab follows, the columns their characters take are counted.
// A read that has none of these before its limit ends there, or before a
// character that would cross it. Returns where the read goes on.
Listing::Walked Listing::walk_characters(std::string_view text, std::size_t at, std::size_t limit, char* out,
                                         std::int16_t column) {
    std::size_t end = at;
    for (; end < limit; end += mark_window) {
        const std::uint64_t marks = mark_ends_(text.data() + end);  // the sentinel stops it
        if (marks != 0) {
            end += static_cast<std::size_t>(__builtin_ctzll(marks));
            break;
        }
    }
    if (end >= limit) {
        end = utf8_read_end(text.data(), limit);
        return {copy_run(out, text.data() + at, end - at), end, column, true};
    }
    out = copy_run(out, text.data() + at, end - at);
    column = wrap16(column + static_cast<int>(end - at));
    if (text.data()[end] == '\t') column = wrap16(column + widths_.columns_beyond_bytes(text.data(), at, end));
    return {out, end, column, false};
}

// Plain lines from `at`, the first of which ends at `mark`, while the page
// has room and the reads lie wholly in the region (before `whole`). A plain
// line needs no column and writes at most one byte more than it reads, so
// a batch of them shares one reservation of room: twice what the batch may
// read, and one line more.
std::size_t Listing::list_plain_lines(std::string_view text, ByteMarks& marks, OutputWindow& window, char*& out,
                                      Pages& pages, std::size_t at, std::size_t mark, std::size_t whole) {
    constexpr std::size_t batch_input = 4096;
    const std::size_t stop = std::min(whole, at + batch_input);
    out = window.reserve(out, 2 * batch_input + max_read + 1);
    for (;;) {
        out = copy_run(out, text.data() + at, mark - at);
        out = end_line(out, pages);
        at = mark + 1;
        if (at >= stop || pages.pending()) return at;
        mark = marks.next(at);
        if (!is_plain_line(text, at, mark)) return at;
    }
}

// A run of at most 7 tabs. Most are one step of the table of runs, stored
// with one fixed-size store; the rest go in several steps.
char* Listing::expand_tabs(char* out, OutputWindow& window, std::int16_t& column, std::size_t run) const {
    const auto at = static_cast<std::uint16_t>(column);  // a column below 0 lies past the table too
    if (at < TabRuns::columns) {
        const TabRunStep step = runs_.steps[at][run - 1];  // runs come at most 7 tabs long
        if (step.tabs == run) {
            std::memcpy(out, spaces, tab_store);
            column = wrap16(column + step.spaces);
            return out + step.spaces;
        }
    }
    const Expanded expanded = expand_tabs_in_steps(out, window, column, run);
    column = expanded.column;
    return expanded.out;
}

// A run of tabs in steps from the table of runs; a tab at a column past the
// table, or one that writes more than a step holds, by the search.
Listing::Expanded Listing::expand_tabs_in_steps(char* out, OutputWindow& window, std::int16_t column,
                                                std::size_t run) const {
    while (run > 0) {
        std::size_t tabs = 1;
        int count = 0;
        const TabRunStep step = column >= 0 && column < TabRuns::columns
            ? runs_.steps[static_cast<std::size_t>(column)][std::min(run, TabRuns::longest) - 1]
            : TabRunStep{};
        if (step.tabs > 0) {
            tabs = step.tabs;
            count = step.spaces;
        } else {
            count = std::max<int>(search_tab_stops(stops_, column), 0);
        }
        if (count <= static_cast<int>(tab_store)) {
            std::memcpy(out, spaces, tab_store);
            out += count;
        } else {
            out = window.spaces(out, static_cast<std::size_t>(count));
        }
        column = wrap16(column + count);
        run -= tabs;
    }
    return {out, column};
}

void Listing::start_page(std::int16_t number) {
    if (number != 1) printer_.byte('\f');
    printer_.raw(page_head_.text());
    printer_.number(number);
    printer_.newline();
    printer_.newline();
    printer_.newline();
}

}  // namespace

ListResult list_source(const SourceReader& read, std::span<char> input_buffer, const ListingTitle& title,
                       const Settings& settings, TextOutput& printer, Simd simd) {
    Listing listing(title, settings, printer, simd);
    SourceBlocks blocks(read, input_buffer, simd);
    for (;;) {
        const SourceBlocks::Region region = blocks.next();
        const std::size_t listed = listing.list_reads(region.text, region.last);
        if (printer.failed()) return ListResult::write_failed;
        if (region.last) {
            listing.finish();
            if (!printer.flush()) return ListResult::write_failed;
            return region.read_failed ? ListResult::read_failed : ListResult::listed;
        }
        blocks.carry(region.text.substr(listed));
    }
}

}  // namespace srclist
