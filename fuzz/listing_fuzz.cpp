// Fuzz target over the listing: any source bytes with any settings. The
// listing must be the same however the source is cut into blocks and however
// small the output buffer, must match the plain byte-at-a-time reading of
// the rules that the tests keep, and must keep the shape of a listing.
//
// Input: tab width (2 bytes, little-endian; only its first byte, as a signed
// value, unless the seed's top four bits are set), max lines (2 bytes), a
// seed for the block sizes (1 byte), then the source. A read that fails
// midway must give the listing of what was read before it. Every input is
// listed as bytes and as UTF-8 (in C.UTF-8).
#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capture.hpp"
#include "face/title.hpp"
#include "fuzz_check.hpp"
#include "listing/listing.hpp"
#include "reference_listing.hpp"

namespace srclist {
namespace {

// Longer sources add little and slow the search: a tab can stand for 32,767
// spaces.
constexpr std::size_t max_source = 4096;

// Small block and buffer sizes, reproducible from the seed.
class Sizes {
public:
    explicit Sizes(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    std::size_t next(std::size_t limit) {
        state_ = state_ * 1103515245u + 12345u;
        return 1 + (state_ >> 16) % limit;
    }

private:
    std::uint32_t state_;
};

// Reads of sizes from the seed, and a read that fails once `fail_after`
// bytes have been read.
SourceReader reads_sized(std::string_view source, Sizes& sizes, std::size_t fail_after = SIZE_MAX) {
    return [source, &sizes, fail_after, taken = std::size_t{0}](std::span<char> buffer) mutable -> std::ptrdiff_t {
        if (taken >= fail_after) return -1;
        const std::size_t n = std::min({source.size(), buffer.size(), sizes.next(300), fail_after - taken});
        std::copy_n(source.data(), n, buffer.data());
        source.remove_prefix(n);
        taken += n;
        return static_cast<std::ptrdiff_t>(n);
    };
}

std::string listed_whole(std::string_view source, const Settings& settings, SimdLevel level = best_level()) {
    const test::Capture captured = test::capture(source, settings, 1 << 16, {1 << 16, 1 << 16}, level);
    FUZZ_CHECK(captured.result == ListResult::listed && !captured.empty_write);
    return captured.printed;
}

// Short reads into a small input buffer, and a small output buffer.
std::string listed_in_pieces(std::string_view source, const Settings& settings, Sizes& sizes,
                             std::size_t buffer_scale, SimdLevel level, std::size_t fail_after = SIZE_MAX) {
    const test::Buffers buffers{min_input_buffer - 1 + sizes.next(400), test::least_output + sizes.next(200) * buffer_scale};
    const test::Capture captured = test::capture(reads_sized(source, sizes, fail_after), settings, buffers, level);
    // A Ctrl-Z read before the failure ends the data first.
    const bool fails = fail_after < SIZE_MAX && source.substr(0, fail_after).find('\x1A') == std::string_view::npos;
    FUZZ_CHECK(captured.result == (fails ? ListResult::read_failed : ListResult::listed));
    FUZZ_CHECK(!captured.empty_write);
    return captured.printed;
}

std::string reference(std::string_view source, const Settings& settings) {
    return test::ReferenceListing(source, "PROG.C", settings.tab_width, settings.max_lines,
                                  settings.charset == Charset::utf8)
        .list();
}

void check_stream(std::string_view printed, const Settings& settings) {
    FUZZ_CHECK(!printed.empty() && printed.back() == '\f');
    for (std::size_t at = 0; (at = printed.find('\n', at)) != std::string_view::npos; ++at)
        FUZZ_CHECK(at > 0 && printed[at - 1] == '\r');  // no bare line feed
    if (settings.tab_width != 0) FUZZ_CHECK(printed.find('\t') == std::string_view::npos);
}

// With no form feed in the source, every form feed of the listing starts a
// page or ends the listing, so the pages can be counted.
void check_pages(std::string_view printed, const ListingTitle& title, const Settings& settings) {
    std::int16_t number = 1;
    std::size_t start = 0;
    for (std::size_t end; (end = printed.find('\f', start)) != std::string_view::npos; start = end + 1) {
        const std::string_view page = printed.substr(start, end - start);
        if (page.empty() && number == 1 && end + 1 == printed.size()) return;  // an empty listing
        const std::string header =
            std::string(title.text()) + std::string(33, ' ') + "Page " + std::to_string(number) + "\r\n\r\n\r\n";
        FUZZ_CHECK(page.starts_with(header));
        std::size_t lines = 0;
        for (std::size_t at = header.size(); (at = page.find("\r\n", at)) != std::string_view::npos; at += 2)
            ++lines;
        FUZZ_CHECK(lines >= 1);  // no empty page is started
        if (settings.max_lines >= 1) FUZZ_CHECK(lines <= static_cast<std::size_t>(settings.max_lines));
        number = wrap16(number + 1);
    }
    FUZZ_CHECK(start == printed.size());
}

}  // namespace
}  // namespace srclist

// Tab widths beyond a byte can make megabytes of spaces from a few tabs,
// which makes a run slow; they come with one input in sixteen.
std::int16_t tab_width_of(const std::uint8_t* data) {
    const auto width = static_cast<std::int16_t>(data[0] | data[1] << 8);
    return (data[4] & 0xF0) == 0xF0 ? width : static_cast<std::int8_t>(data[0]);
}

namespace srclist {
namespace {

void check_listing(std::string_view source, const Settings& settings, std::uint8_t seed) {
    Sizes sizes(seed);
    const ListingTitle title = make_listing_title("prog.c");

    const std::string whole = listed_whole(source, settings);
    FUZZ_CHECK(reference(source, settings) == whole);
    // Tabs can make megabytes of spaces; tiny buffers would then only make the search slow.
    const std::size_t buffer_scale = whole.size() < (1u << 20) ? 1 : 512;
    // Every level below the best, whole and in pieces.
    for (const SimdLevel level : levels_present()) {
        FUZZ_CHECK(listed_in_pieces(source, settings, sizes, buffer_scale, level) == whole);
        if (level != best_level()) FUZZ_CHECK(listed_whole(source, settings, level) == whole);
    }
    check_stream(whole, settings);

    // A read that fails: the listing of what was read before it, ended as at
    // the end of the file.
    const std::size_t fail_after = sizes.next(source.size() + 1) - 1;
    FUZZ_CHECK(listed_in_pieces(source, settings, sizes, buffer_scale, best_level(), fail_after) ==
               reference(source.substr(0, fail_after), settings));

    std::string no_form_feeds(source);
    std::replace(no_form_feeds.begin(), no_form_feeds.end(), '\f', 'f');
    check_pages(listed_whole(no_form_feeds, settings), title, settings);
}

}  // namespace
}  // namespace srclist

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace srclist;
    // The widths of UTF-8 characters are those of the locale, as in srclist.
    static const bool utf8_locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    FUZZ_CHECK(utf8_locale);
    if (size < 5) return 0;
    Settings settings;
    settings.tab_width = tab_width_of(data);
    settings.max_lines = static_cast<std::int16_t>(data[2] | data[3] << 8);
    const std::string_view source(reinterpret_cast<const char*>(data) + 5, std::min(size - 5, max_source));
    for (const Charset charset : {Charset::bytes, Charset::utf8}) {
        settings.charset = charset;
        check_listing(source, settings, data[4]);
    }
    return 0;
}
