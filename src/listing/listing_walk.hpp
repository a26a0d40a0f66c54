// The listing's walk: pages, reads and the pieces of a read, one template
// built for each kind of vector code (kernels/walk_code.hpp), each in a
// translation unit of its own (walk_plain.cpp, walk_avx2.cpp,
// walk_avx512.cpp). The compiler's choices of what to inline are made over
// a whole unit, so with every walk in one, a change to one walk moved the
// code of the others and their speed (see bench/README.md).
// The figures below are callgrind's instructions a byte (8 MiB of each
// corpus) or CPU time, measured when each choice was made, 2026-12-23 to
// 2026-12-26 (those against 8bc86ff in 2027-01); today's are in
// bench/README.md.
#pragma once

#include "listing/listing.hpp"

#include <algorithm>
#include <bit>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#include "kernels/byte_marks.hpp"
#include "kernels/short_lines.hpp"
#include "kernels/swar.hpp"
#include "kernels/walk_code.hpp"
#include "listing/output_window.hpp"
#include "listing/pages.hpp"
#include "listing/read_rule.hpp"
#include "listing/tabs.hpp"
#include "listing/utf8_widths.hpp"
#include "listing/walks.hpp"

namespace srclist {
// Each unit that includes this builds one walk, with its own copy of its
// parts: compiled there and nowhere else.
namespace {

// A run of plain bytes: its first bytes in one store, as most runs are no
// longer, and the rest 64 at a time. The walks built for AVX2 store 64
// first (Walk::first_run_store): 37% of C-like source's runs are longer
// than 16 bytes, at random, and the branch to the rest past a store of 16
// was mispredicted that often (C-like source 0.93 of 8bc86ff's CPU with
// 64, 0.99 with 16; 2027-01-04). The plain walk keeps 16, its copy of 64
// being four stores (dense tabs take 13.78 instructions a byte with a
// first store of 16, 14.22 with 32). The loop past the first store is
// entered only where it runs, so that the compiler sets up its count
// there (as a for loop it did so for every run: 11.38 in place of 11.12).
// The bytes read past its end are in the region's tail, and those stored
// past it inside the window's room.
constexpr std::size_t long_run_store = 64;
static_assert(long_run_store <= OutputWindow::max_store && long_run_store <= SourceBlocks::tail_room);

// The rest of a run past its first store, 64 bytes at a time.
template <typename Walk>
[[gnu::always_inline]] inline void copy_rest(char* out, const char* from, std::size_t i, std::size_t length) {
    do Walk::copy64(out + i, from + i);
    while ((i += long_run_store) < length);
}

template <typename Walk, std::size_t first>
[[gnu::always_inline]] inline char* copy_run(char* out, const char* from, std::size_t length) {
    if constexpr (first == long_run_store) {
        Walk::copy64(out, from);
        if (length > first) [[unlikely]]
            copy_rest<Walk>(out, from, first, length);
    } else {
        std::memcpy(out, from, first);
        if (length > first) copy_rest<Walk>(out, from, first, length);
    }
    return out + length;
}

constexpr std::size_t tab_store = TabRuns::most_spaces;
static_assert(tab_store <= OutputWindow::max_store);
static_assert(min_output_buffer == OutputWindow::most_room);

// Up to 64 spaces, in one store of 64 whatever their count (the walk's
// Blanks): a branch on the count (the text's, and often mispredicted) took
// dense tabs from 0.27 of expand's CPU to 0.29.
static_assert(tab_store == 64);

// The most one read keeps in the window: 159 characters that each write at
// most a tab's step of spaces (more goes through the window's own calls),
// and the line end.
constexpr std::size_t most_a_read_writes = max_read * tab_store + 2;
static_assert(most_a_read_writes + OutputWindow::max_store <= OutputWindow::most_room);
static_assert(2 * short_lines_stretch * short_lines_windows + OutputWindow::max_store <= OutputWindow::most_room);

// Where the reading of ASCII says the next read starts when a read stops at
// a byte above 0x7F for the reading of characters: past every region, so
// that the reading of ASCII ends there.
constexpr std::size_t unfinished_read = SIZE_MAX;

// How many tabs stand in a row at the start of `bytes`, eight bytes in
// memory order, up to TabRuns::longest (7); a longer run is taken 7 tabs at
// a time, each a step of the table of runs. One word and no branch on each tab, as runs
// are short and of any length; the word may reach into the region's tail.
// (The top bit set stops the count at the eighth byte, whatever it holds.)
// Only the plain walk calls it: the others take runs from their tab bits.
[[maybe_unused]] std::size_t tabs_in_a_row(std::uint64_t bytes) {
    static_assert(TabRuns::longest == 7);
    const std::uint64_t others = (bytes ^ swar::every_byte(marked::tab)) | std::uint64_t{1} << 63;
    return static_cast<unsigned>(__builtin_ctzll(others)) / 8;
}

// Within a read every byte stored is a column, so the column is kept as
// the address where column 0 would have been stored: the column is then
// the cursor less that origin, and only a tab needs it. (Kept as a count
// beside the cursor, it cost dense tabs 12.47 instructions a byte, not
// 11.93.) A number, not a pointer, as the origin may lie outside the
// buffer once a flush has moved the cursor.
using ColumnOrigin = std::uintptr_t;

inline std::uintptr_t address(const char* cursor) { return reinterpret_cast<std::uintptr_t>(cursor); }

// The column of a read's next character, in the width of an address and
// unsigned, so that a column below 0 compares as past any table; the
// search for far tab stops takes its low 16 bits as the signed column they
// are. (Wrapped to 16 bits for the table too, it cost dense tabs 10.90
// instructions a byte, not 10.72.)
inline std::uintptr_t column_at(const char* cursor, ColumnOrigin origin) { return address(cursor) - origin; }

// The end of every printed line: CR LF, and one more line on the page.
char* end_line(char* out, Pages& pages) {
    out[0] = '\r';
    out[1] = '\n';
    pages.count_line();
    return out + 2;
}

// The head of every page up to its number: the title, as text (a newline
// in it goes out as CR LF), then 33 spaces and "Page ". Made once.
struct PageHead {
    std::array<char, 2 * ListingTitle::capacity + 38> bytes{};
    std::size_t size = 0;
};

// What the head of a page may store: the form feed, the head's fixed-size
// copy, the number's store and the line ends'.
constexpr std::size_t page_head_room = 1 + sizeof(PageHead::bytes) + 8 + 8;
static_assert(page_head_room + OutputWindow::max_store <= OutputWindow::most_room);

// Made once a listing, out of line: taken into the walk's function (as
// the compiler does once a unit holds one walk), it cost the plain walk 3%
// to 6% of its CPU (2027-01-04).
[[gnu::noinline]] PageHead make_page_head(const ListingTitle& title) {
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

// A signed decimal number, with a minus sign when negative: one fixed
// store of 8 bytes, of which the first 1 to 6 count.
char* put_number(char* out, std::int16_t value) {
    std::array<char, 16> digits{};
    std::size_t first = 8;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[--first] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[--first] = '-';
    std::memcpy(out, digits.data() + first, 8);
    return out + (8 - first);
}

// The state of the listing between regions lives in members; while a
// region is listed it lives in locals (the text, the marks, the window's
// cursor, the page countdown, the position), so that the stores into the
// buffer do not make the compiler reload it. Gathered into one value, a
// walk passed by reference to the steps below (all inlined), they cost 4%
// more (the compiler kept fewer of them in registers), so they stay apart.
// How a region is read: as bytes, in the C locale; in UTF-8 as ASCII
// (byte mode's code, with the bytes above 0x7F marked too) up to the
// first such byte, then as characters. Each is a loop of its own in the
// walk: the reading of ASCII and that of bytes share no code, as one loop
// for both cost byte mode 1% (C-like source 3.43 instructions a
// byte in place of 3.38).
enum class Reading { bytes, ascii, characters };

// The read that met the region's first byte above 0x7F ends where it hands
// back (see Listing::finish_unfinished_read).
struct Finished {
    std::size_t at;
    char* out;
};

struct Expanded {
    char* out;
    std::int16_t column;
};

// The walk is built once for each kind of vector code inside it (Walk,
// from walk_code.hpp), with the kernels that kind calls.
template <typename Walk>
class Listing {
public:
    Listing(const ListingTitle& title, const Settings& settings, TextOutput& printer,
            const typename Walk::Kernels& kernels, std::optional<Utf8Widths>& widths)
        : page_head_(make_page_head(title)),
          window_(printer),
          out_(window_.start()),
          stops_(build_tab_stops(settings.tab_width)),
          runs_(build_tab_runs(stops_)),
          pages_(settings.max_lines),
          mark_(kernels, settings.tab_width != 0),
          mark_and_high_(kernels, settings.tab_width != 0),
          tabs_(settings.tab_width != 0),
          widths_(widths.emplace(kernels.count_run->code)),
          counts_(kernels.count_run->code),
          stretches_(kernels, settings.tab_width != 0) {}

    // Lists the whole reads of a region; at the end of the data the last
    // read too, which the sentinel ends. Returns where the rest begins. Where
    // the region before had short lines, plain lines go in stretches of up
    // to 128 bytes; elsewhere the stretches would cost more than they save. In
    // UTF-8 a region is read as ASCII until a read meets a byte above
    // 0x7F, and from that byte on as characters: ASCII lists the same
    // either way, and the reading of ASCII is byte mode's, with no check for
    // characters on its way. (Over a first pass that ORed every byte of the
    // region to choose, long lines in UTF-8 mode took 1.085 instructions a
    // byte in place of 1.130.)
    template <bool utf8>
    [[gnu::always_inline]] std::size_t take_region(std::string_view text, bool last) {
        const std::uint64_t lines_before = pages_.lines();
        std::size_t listed = 0;
        if constexpr (utf8) {
            listed = choose_walk<Reading::ascii>(text, last);
            if (unfinished_.pending) listed = choose_walk<Reading::characters>(text, last);
        } else {
            listed = choose_walk<Reading::bytes>(text, last);
        }
        short_lines_ = (pages_.lines() - lines_before) * short_line > listed;
        return listed;
    }

    // The closing form feed, and every byte to the stream.
    void finish() {
        char* out = window_.reserve(out_, 1);
        *out++ = '\f';
        window_.commit(out);
    }

private:
    // Lines shorter than this on average are short, and listed in stretches:
    // on lines of 10 bytes on average, stretches take 3.78 instructions a
    // byte and reads 5.51; on lines of 20, reads take less.
    static constexpr std::size_t short_line = 16;

    // The reading of ASCII stops at the first byte above 0x7F, so its marks
    // hold those bytes too; the other two readings have byte mode's marks.
    template <Reading reading>
    using Marks = ByteMarks<typename Walk::template Marks<reading == Reading::ascii>>;

    template <Reading reading>
    Marks<reading> marks_of(const char* text) const {
        if constexpr (reading == Reading::ascii)
            return {text, mark_and_high_};
        else
            return {text, mark_};
    }

    template <Reading reading>
    [[gnu::always_inline]] inline std::size_t choose_walk(std::string_view text, bool last) {
        return short_lines_ ? walk_region<true, reading>(text, last) : walk_region<false, reading>(text, last);
    }

    template <bool stretches, Reading reading>
    [[gnu::always_inline]] inline std::size_t walk_region(std::string_view text, bool last) {
        Marks<reading> marks = marks_of<reading>(text.data());
        char* out = out_;
        Pages pages = pages_;
        const std::size_t whole = whole_reads_end<reading != Reading::bytes>(text.size(), last);
        std::size_t at = 0;
        if constexpr (reading == Reading::characters) {
            const Finished finished = finish_unfinished_read(text, marks);
            pages.take_back_line();
            out = end_line(finished.out, pages);
            at = finished.at;
        }
        // A page starts once in tens of lines: marked so, its head is laid
        // out of the loop's way, and the plain walk's UTF-8 mode kept its
        // registers for the pieces (dense tabs 1.04 of the CPU without it
        // once each walk had a unit of its own; 2027-01-04).
        while (at < whole) {
            if (pages.pending()) [[unlikely]]
                out = start_page(out, pages);
            // A stretch from `at` lies in the region, as at < whole.
            if (stretches && print_stretch(text.data(), at, out, pages)) continue;
            at = print_read<reading>(text, marks, out, pages, at);
        }
        const std::size_t in_region = region_reads_end<reading != Reading::bytes>(text, last);
        while (at < in_region) {
            if (pages.pending()) [[unlikely]]
                out = start_page(out, pages);
            at = print_read<reading>(text, marks, out, pages, at);
        }
        out_ = out;
        pages_ = pages;
        return std::min(at, text.size());
    }

    // The read that met the region's first byte above 0x7F, from that byte.
    // The reading of ASCII ended it there as if at a line feed (that of
    // characters takes its line end back), so that no other read pays a
    // check for it. It hands back where it ended, and takes no reference to
    // the walk's cursor or page: taken by a function that is not inlined,
    // such a reference kept them in memory through the whole walk (the
    // UTF-8 corpus took 4.70 instructions a byte in place of 4.51).
    Finished finish_unfinished_read(std::string_view text, Marks<Reading::characters>& marks) {
        unfinished_.pending = false;
        char* out = unfinished_.out;
        ColumnOrigin origin = unfinished_.origin;
        std::size_t at = unfinished_.at;
        std::size_t mark = marks.next(at);
        bool ended = false;
        const std::size_t limit = unfinished_.limit;
        while (!ended && !(ended = print_piece<true, Reading::characters>(text, marks, out, origin, at, mark, limit))) {
        }
        return {at, out};
    }

    [[gnu::always_inline]] inline bool print_stretch(const char* text, std::size_t& at, char*& out, Pages& pages);
    template <Reading reading>
    [[gnu::always_inline]] inline std::size_t print_read(std::string_view text, Marks<reading>& marks, char*& out,
                                                        Pages& pages, std::size_t at);
    template <bool near_limit, Reading reading>
    [[gnu::always_inline]] inline bool print_piece(std::string_view text, Marks<reading>& marks, char*& out,
                                                  ColumnOrigin& origin, std::size_t& at, std::size_t& mark,
                                                  std::size_t limit);
    [[gnu::always_inline]] inline char* expand_tabs(char* out, ColumnOrigin& origin, std::size_t run);
    [[gnu::noinline]] Expanded expand_tabs_one_by_one(char* out, std::int16_t column, std::size_t run);
    [[gnu::always_inline]] inline char* start_page(char* out, Pages& pages);

    const PageHead page_head_;
    OutputWindow window_;  // the listing's one way to the printer
    char* out_;            // its cursor between regions
    const TabStops stops_;
    const TabRuns runs_;
    const typename Walk::Blanks blanks_{};
    Pages pages_;
    const typename Walk::template Marks<false> mark_;
    const typename Walk::template Marks<true> mark_and_high_;  // for the reading of ASCII
    const bool tabs_;                 // tabs are expanded, and marked
    Utf8Widths& widths_;  // made anew in the caller's memory
    const typename Walk::Counts counts_;
    const typename Walk::Stretches stretches_;
    bool short_lines_ = false;  // the region before had short lines
    // The read of a region whose reading of ASCII met a byte above 0x7F: its
    // state at that byte, for the reading of characters to go on with.
    struct Unfinished {
        bool pending = false;
        char* out = nullptr;
        ColumnOrigin origin = 0;
        std::size_t limit = 0;
        std::size_t at = 0;
    };
    Unfinished unfinished_;
};

// The whole lines of the stretch at `at` that come before its first tab or
// NUL and within the page, if there are any. Returns whether it took them.
template <typename Walk>
bool Listing<Walk>::print_stretch(const char* text, std::size_t& at, char*& out, Pages& pages) {
    static_assert(short_lines_overshoot <= OutputWindow::max_store);
    out = window_.reserve(out, 2 * short_lines_stretch * short_lines_windows);
    const ShortLines taken = stretches_(text + at, out, pages.left());
    at += taken.read;
    out += taken.read + taken.lines;
    pages.count_lines(taken.lines);
    return taken.read > 0;
}

// One read from `at`: pieces of plain bytes up to each marked byte, until
// its line feed or its 159th byte. Returns where the next read starts.
// A run of tabs is taken at most TabRuns::longest at a time, so a piece
// whose marked byte lies that many bytes before the read's end cannot pass
// it, and skips the checks for it.
template <typename Walk>
template <Reading reading>
std::size_t Listing<Walk>::print_read(std::string_view text, Marks<reading>& marks, char*& out, Pages& pages,
                               std::size_t at) {
    out = window_.reserve(out, most_a_read_writes);
    ColumnOrigin origin = address(out) - 1;
    const std::size_t limit = read_limit(at);
    std::size_t mark = marks.next(at);
    bool ended = false;
    // The last mark whose piece cannot reach the limit, found once a read
    // (not checked as `mark + 7 <= limit` for each piece: dense tabs 10.53
    // instructions a byte in place of 10.35).
    const std::size_t last_far = limit - TabRuns::longest;
    while (mark <= last_far && !(ended = print_piece<false, reading>(text, marks, out, origin, at, mark, limit))) {
    }
    while (!ended && !(ended = print_piece<true, reading>(text, marks, out, origin, at, mark, limit))) {
    }
    out = end_line(out, pages);
    return at;
}

// The plain bytes from `at` up to `mark`, then the marked byte: a run of
// tabs, the line feed, a NUL or, in the reading of ASCII, a byte above 0x7F.
// Returns whether the read has ended. Only a piece `near_limit` looks at
// the 159th byte.
template <typename Walk>
template <bool near_limit, Reading reading>
bool Listing<Walk>::print_piece(std::string_view text, Marks<reading>& marks, char*& out, ColumnOrigin& origin,
                         std::size_t& at, std::size_t& mark, std::size_t limit) {
    constexpr bool characters = reading == Reading::characters;
    // The read's limit comes first. The bytes before it are plain, so the
    // read ends at it, or in UTF-8 before a character that would cross it.
    if (near_limit && mark >= limit) {
        const std::size_t end = characters ? read_cut<true>(text.data(), limit) : limit;
        out = copy_run<Walk, Walk::first_run_store>(out, text.data() + at, end - at);
        at = end;
        return true;
    }
    const std::size_t run_start = at;
    out = copy_run<Walk, Walk::first_run_store>(out, text.data() + at, mark - at);
    at = mark;
    std::uint64_t bytes = 0;
    std::size_t run = 0;
    if constexpr (Marks<reading>::holds_tabs) {
        run = marks.tabs_from(TabRuns::longest);
    } else {
        bytes = swar::load_in_memory_order(text.data() + at);
        // Counted only at a tab: counted at every mark, the plain levels
        // took byte mode on C-like source to 1.04 to 1.06 of 8bc86ff's CPU.
        if (static_cast<char>(bytes & 0xFF) == marked::tab) run = tabs_in_a_row(bytes);
    }
    if (run != 0) {
        // Characters of more bytes than columns (or fewer) before a tab
        // move its column.
        if constexpr (characters)
            origin -= static_cast<ColumnOrigin>(widths_.columns_beyond_bytes(text.data(), run_start, at, counts_));
        const bool ends = near_limit && run >= limit - at;  // the run reaches the read's limit
        if (ends) run = limit - at;
        out = expand_tabs(out, origin, run);
        at += run;
        if (!ends) mark = marks.next_after_tabs(at, run);
        return ends;
    }
    if constexpr (Marks<reading>::holds_tabs) bytes = swar::load_in_memory_order(text.data() + at);
    switch (static_cast<char>(bytes & 0xFF)) {  // the sentinel too
    case marked::line_feed:
        at += 1;
        return true;
    default:
        // In UTF-8 a region is read as ASCII up to its first byte above
        // 0x7F; the reading of characters goes on from there, and no read
        // after it in this reading. The byte's top bit from the word in hand:
        // read again from the text, its address took a register in every
        // piece (UTF-8 mode on dense tabs 10.21 instructions a byte, not
        // 9.99).
        if (reading == Reading::ascii && (bytes & 0x80) != 0) [[unlikely]] {
            unfinished_ = {true, out, origin, limit, at};
            at = unfinished_read;
            return true;
        }
        at = end_of_dropped_text(text, at, limit, reading != Reading::bytes);  // a NUL
        return true;
    }
}

// A run of at most 7 tabs. Most are one lookup in the table of runs,
// stored with one fixed-size store; the rest go a tab at a time.
template <typename Walk>
char* Listing<Walk>::expand_tabs(char* out, ColumnOrigin& origin, std::size_t run) {
    const std::uintptr_t column = column_at(out, origin);
    if (column < TabRuns::columns) {
        const std::uint8_t count = runs_.spaces[column * TabRuns::row + run];
        if (count != TabRuns::too_many) {
            blanks_.put(out);
            return out + count;
        }
    }
    const Expanded expanded = expand_tabs_one_by_one(out, wrap16(static_cast<int>(column & 0xFFFF)), run);
    origin = address(expanded.out) - static_cast<std::uint16_t>(expanded.column);
    return expanded.out;
}

// A run of tabs a tab at a time, each by the search: at a column past the
// table, or where the run writes more than one store holds.
template <typename Walk>
Expanded Listing<Walk>::expand_tabs_one_by_one(char* out, std::int16_t column, std::size_t run) {
    for (; run > 0; --run) {
        const int count = search_tab_stops(stops_, column);
        if (count <= TabRuns::most_spaces) {
            blanks_.put(out);
            out += count;
        } else {
            out = window_.spaces(out, static_cast<std::size_t>(count), most_a_read_writes);
        }
        column = wrap16(column + count);
    }
    return {out, column};
}

// The head of a page, through the window: a form feed on every page but
// the first, the title and "Page", the number, and three line ends. Each
// part is one fixed-size store, the head's whole array at once, which its
// reservation covers.
template <typename Walk>
char* Listing<Walk>::start_page(char* out, Pages& pages) {
    out = window_.reserve(out, page_head_room);
    const std::int16_t number = pages.number();
    out[0] = '\f';
    out += number != 1;
    std::memcpy(out, page_head_.bytes.data(), page_head_.bytes.size());
    out = put_number(out + page_head_.size, number);
    constexpr char line_ends[8] = {'\r', '\n', '\r', '\n', '\r', '\n'};
    std::memcpy(out, line_ends, sizeof line_ends);
    pages.start();
    return out + 6;
}

// The whole listing, built once for each kind of walk and each mode.
template <typename Walk, bool utf8>
[[gnu::always_inline]] inline ListResult list_with(const SourceReader& read, const ListingMemory& memory,
                                                   const ListingTitle& title, const Settings& settings,
                                                   TextOutput& printer, const typename Walk::Kernels& kernels) {
    Listing<Walk> listing(title, settings, printer, kernels, memory.widths);
    SourceBlocks blocks(read, memory.input, kernels.decode->code);
    for (;;) {
        const SourceBlocks::Region region = blocks.next();
        const std::size_t listed = listing.template take_region<utf8>(region.text, region.last);
        if (printer.failed()) return ListResult::write_failed;
        if (region.last) {
            listing.finish();
            if (!printer.flush()) return ListResult::write_failed;
            return region.read_failed ? ListResult::read_failed : ListResult::listed;
        }
        blocks.carry(region.text.substr(listed));
    }
}

constexpr std::size_t walk_start = 4096;

// Each mode's listing a function of its own: the compiler allocates
// registers over a whole function, and with both modes' walks in one, each
// kept fewer of its values in registers (see bench/README.md). The walks
// of vector code are built for AVX2, so that their kernels inline. Each
// starts on a page of its own (walk_start), so that where its loops fall
// follows none of the code before it.
template <typename Walk, bool utf8>
[[gnu::noinline, gnu::aligned(walk_start)]] ListResult list_plain_in(const SourceReader& read, const ListingMemory& memory,
                                           const ListingTitle& title, const Settings& settings, TextOutput& printer,
                                           const typename Walk::Kernels& kernels) {
    return list_with<Walk, utf8>(read, memory, title, settings, printer, kernels);
}

#if SRCLIST_X86
template <typename Walk, bool utf8>
[[SRCLIST_TARGET_AVX2]] [[gnu::noinline, gnu::aligned(walk_start)]] ListResult list_avx2_in(const SourceReader& read,
                                                                  const ListingMemory& memory,
                                                                  const ListingTitle& title,
                                                                  const Settings& settings, TextOutput& printer,
                                                                  const typename Walk::Kernels& kernels) {
    return list_with<Walk, utf8>(read, memory, title, settings, printer, kernels);
}
#endif

// The listing of one walk in the mode that the settings name.
template <typename Walk, bool utf8>
ListResult list_in(const SourceReader& read, const ListingMemory& memory, const ListingTitle& title,
                   const Settings& settings, TextOutput& printer, const typename Walk::Kernels& kernels) {
#if SRCLIST_X86
    if constexpr (!std::is_same_v<Walk, PlainWalk>)
        return list_avx2_in<Walk, utf8>(read, memory, title, settings, printer, kernels);
    else
#endif
        return list_plain_in<Walk, utf8>(read, memory, title, settings, printer, kernels);
}

}  // namespace

// Each walk takes the parts of its job as they are, not gathered in a
// value: through one reference to them all, the compiler laid out the walk
// of AVX2 otherwise (a move more for every 64 bytes of marks: long lines 2%
// more instructions).
template <typename Kernels>
ListResult list_walk(const SourceReader& read, const ListingMemory& memory, const ListingTitle& title,
                     const Settings& settings, TextOutput& printer, const Kernels& kernels) {
    using Walk = typename Kernels::Walk;
    if (settings.charset == Charset::utf8)
        return list_in<Walk, true>(read, memory, title, settings, printer, kernels);
    return list_in<Walk, false>(read, memory, title, settings, printer, kernels);
}

}  // namespace srclist
