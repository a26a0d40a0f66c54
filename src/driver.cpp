// The run: file name, options, listing, messages and exit status.
#include "driver.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "listing.hpp"
#include "options.hpp"
#include "settings.hpp"
#include "spooler.hpp"
#include "text_output.hpp"
#include "title.hpp"

namespace srclist {
namespace {

constexpr std::size_t io_buffer_size = 128 * 1024;

// Standard output as a text stream. Each message goes out as soon as it is
// made, so that it precedes the listing when both go to the same place.
class Console {
public:
    explicit Console(const SystemCalls& sys)
        : out_(buffer_, [&sys](std::string_view bytes) {
              return write_all(sys, standard_output, bytes);
          }) {}

    void say(std::string_view message) {
        out_.text(message);
        out_.flush();
    }

    void say(std::string_view before, std::int16_t value, std::string_view after) {
        out_.text(before);
        out_.number(value);
        out_.text(after);
        out_.flush();
    }

    // An error: its message, and status 1.
    int fail(std::string_view message) {
        say(message);
        return 1;
    }

    bool failed() const { return out_.failed(); }

private:
    std::array<char, 128> buffer_;
    TextOutput out_;
};

}  // namespace

int run_srclist(std::span<const char* const> args, const SystemCalls& sys) {
    // Looked at before anything is opened, which could take descriptor 4.
    const bool printer_given = open_for_writing(sys, printer_descriptor);
    Console console(sys);

    if (args.size() < 2) return console.fail("Usage: srclist FILE [-Tn] [-Ln]\n");

    Settings settings;
    const ListingTitle title = make_listing_title(args[1]);
    const UniqueFd source(sys, open_source(sys, args[1]));
    if (!source) return console.fail("Error opening source-program file\n");

    for (const char* word : args.subspan(2)) {
        switch (apply_option(word, settings)) {
        case OptionResult::max_lines_set:
            console.say("Max lines per page = ", settings.max_lines, "\n");
            break;
        case OptionResult::tab_width_set:
            console.say("Tabs every ", settings.tab_width, " columns\n");
            break;
        case OptionResult::missing_dash:
            return console.fail("Option must begin with dash\n");
        case OptionResult::illegal_letter:
            return console.fail("Illegal option\n");
        }
    }

    // Without a printer of its own the listing goes to the print spooler,
    // started only now that the options are known to be good.
    std::optional<PrintJob> job;
    int printer_fd = printer_descriptor;
    if (!printer_given) {
        job.emplace(sys, title.text());
        if (!job->started()) return console.fail("Error opening printer\n");
        printer_fd = job->input();
    }

    std::array<char, io_buffer_size> input;
    std::array<char, io_buffer_size> output;
    TextOutput printer(output, [&sys, printer_fd](std::string_view bytes) {
        return write_all(sys, printer_fd, bytes);
    });
    const SourceReader read = [&sys, &source](std::span<char> buffer) {
        return read_some(sys, source.get(), buffer);
    };

    const ListResult listed = list_source(read, input, title, settings, printer);
    // The job ends whatever happened, so that what was listed is printed;
    // its own failure is reported only when nothing else was.
    const bool spooled = !job || job->finish();
    switch (listed) {
    case ListResult::listed:
        break;
    case ListResult::read_failed:
        return console.fail("Error reading source-program file\n");
    case ListResult::write_failed:
        return console.fail("Error writing to printer\n");
    }
    if (!spooled) return console.fail("Error writing to printer\n");
    return console.failed() ? 1 : 0;
}

}  // namespace srclist
