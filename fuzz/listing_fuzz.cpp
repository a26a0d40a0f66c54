// Fuzz target over the listing: any source bytes with any settings. The
// listing must be the same however the source is cut into blocks and however
// small the output buffer, must match the plain byte-at-a-time reading of
// the rules that the tests keep, and must keep the shape of a listing.
//
// Input: tab width (2 bytes, little-endian), max lines (2 bytes), a seed for
// the block sizes (1 byte), then the source.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "listing.hpp"
#include "reference_listing.hpp"
#include "title.hpp"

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

std::string capture(const ListingTitle& title, const Settings& settings, std::size_t buffer_size,
                    const std::function<void(Listing&, TextOutput&)>& drive) {
    std::string printed;
    std::vector<char> buffer(buffer_size);
    TextOutput printer(buffer, [&printed](std::string_view bytes) {
        FUZZ_CHECK(!bytes.empty());
        printed += bytes;
        return true;
    });
    Listing listing(title, settings, printer);
    drive(listing, printer);
    printer.flush();
    return printed;
}

std::string listed_whole(std::string_view source, const ListingTitle& title, const Settings& settings) {
    return capture(title, settings, 1 << 16, [source](Listing& listing, TextOutput&) {
        listing.feed(source);
        listing.finish();
    });
}

std::string listed_in_blocks(std::string_view source, const ListingTitle& title, const Settings& settings,
                             Sizes& sizes, std::size_t buffer_scale) {
    return capture(title, settings, sizes.next(40) * buffer_scale, [source, &sizes](Listing& listing, TextOutput&) mutable {
        while (!source.empty()) {
            const std::size_t n = std::min(source.size(), sizes.next(sizes.next(2) == 1 ? 3 : 300));
            if (!listing.feed(source.substr(0, n))) break;
            source.remove_prefix(n);
        }
        listing.finish();
    });
}

// Through list_source, with reads that come back short.
std::string listed_by_reads(std::string_view source, const ListingTitle& title, const Settings& settings,
                            Sizes& sizes, std::size_t buffer_scale) {
    std::string printed;
    std::vector<char> input(sizes.next(400));
    std::vector<char> output(sizes.next(200) * buffer_scale);
    TextOutput printer(output, [&printed](std::string_view bytes) {
        printed += bytes;
        return true;
    });
    const SourceReader read = [&source, &sizes](std::span<char> buffer) {
        const std::size_t n = std::min({source.size(), buffer.size(), sizes.next(buffer.size())});
        std::copy_n(source.data(), n, buffer.data());
        source.remove_prefix(n);
        return static_cast<std::ptrdiff_t>(n);
    };
    FUZZ_CHECK(list_source(read, input, title, settings, printer) == ListResult::listed);
    return printed;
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace srclist;
    if (size < 5) return 0;
    Settings settings;
    settings.tab_width = static_cast<std::int16_t>(data[0] | data[1] << 8);
    settings.max_lines = static_cast<std::int16_t>(data[2] | data[3] << 8);
    Sizes sizes(data[4]);
    const std::string_view source(reinterpret_cast<const char*>(data) + 5, std::min(size - 5, max_source));
    const ListingTitle title = make_listing_title("prog.c");

    const std::string whole = listed_whole(source, title, settings);
    // Tabs can make megabytes of spaces; tiny buffers would then only make the search slow.
    const std::size_t buffer_scale = whole.size() < (1u << 20) ? 1 : 512;
    FUZZ_CHECK(listed_in_blocks(source, title, settings, sizes, buffer_scale) == whole);
    FUZZ_CHECK(listed_by_reads(source, title, settings, sizes, buffer_scale) == whole);
    FUZZ_CHECK(test::ReferenceListing(source, title.text(), settings.tab_width, settings.max_lines).list() == whole);
    check_stream(whole, settings);

    std::string no_form_feeds(source);
    std::replace(no_form_feeds.begin(), no_form_feeds.end(), '\f', 'f');
    check_pages(listed_whole(no_form_feeds, title, settings), title, settings);
    return 0;
}
